/*
 * Builds a flat picture at the given luma, with neutral chroma planes of half width and full
 * height.
 */
#include "YuvPicture.h"

namespace zunder::enc {

YuvPicture YuvPicture::blank(int32_t height, uint8_t luma) {
    YuvPicture p;
    p.height = height;
    p.y.assign(size_t(p.width) * size_t(height), luma);
    p.u.assign(size_t(p.chromaWidth()) * size_t(height), 128);
    p.v.assign(size_t(p.chromaWidth()) * size_t(height), 128);
    return p;
}

} // namespace zunder::enc
