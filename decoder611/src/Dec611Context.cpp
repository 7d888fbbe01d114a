/*
 * Holds the process-wide decoder context, created on first use, and passes decoder events to the
 * installed handler.
 */
#include "Dec611Context.h"

#include "zunder/ZunderTesting.h"

namespace zunder {
namespace {

std::unique_ptr<Dec611Context>& instance() {
    static std::unique_ptr<Dec611Context> context = std::make_unique<Dec611Context>();
    return context;
}

} // namespace

Dec611Context& decoderContext() { return *instance(); }

void RaiseDecoderEvent(Dec611Context& ctx, int32_t code, int32_t band) {
    if (!ctx.EventHandler) return;
    const DecoderEvent event{code, band};
    ctx.EventHandler(&event);
}

// The old context is destroyed, so references taken earlier from decoderContext() dangle.
void resetDecoderForTests() { instance() = std::make_unique<Dec611Context>(); }

} // namespace zunder
