// The vector arithmetic of 7.6.3.1 without branches gives what the plain form gives: every code,
// residual and r_size, predictions inside the range and outside it (as a damaged stream or a
// scaled field vector leaves them), full-pel and half-pel.
#include <gtest/gtest.h>

#include "MpegMotionVectors.h"

namespace {

// The plain form: a positive code adds and wraps at the top, a negative one subtracts and wraps
// at the bottom, code 0 keeps the prediction.
int PlainVector(int pred, int r_size, int motion_code, int motion_residual, bool fullPel) {
    const int lim = 16 << r_size;
    int vec = fullPel ? (pred >> 1) : pred;
    if (motion_code > 0) {
        vec += ((motion_code - 1) << r_size) + motion_residual + 1;
        if (vec >= lim) vec -= lim + lim;
    } else if (motion_code < 0) {
        vec -= ((-motion_code - 1) << r_size) + motion_residual + 1;
        if (vec < -lim) vec += lim + lim;
    }
    return fullPel ? vec * 2 : vec;
}

TEST(MotionVectors, DecodeAsThePlainForm) {
    int compared = 0;
    for (int r_size = 0; r_size <= 14; ++r_size) {
        const int lim = 16 << r_size;
        const int residuals[] = {0, 1, (1 << r_size) - 1};
        const int preds[] = {0,        1,       -1,       lim - 1, -lim,   lim,
                             -lim - 1, 3 * lim, -3 * lim, 5 - lim, lim - 7};
        for (int code = -16; code <= 16; ++code)
            for (int residual : residuals)
                for (int pred : preds)
                    for (bool fullPel : {false, true}) {
                        const int used = code == 0 || r_size == 0 ? 0 : residual;
                        int vec = pred;
                        mpeg::motion_detail::decode_motion_vector(&vec, r_size, code, used,
                                                                  fullPel ? 1 : 0);
                        ASSERT_EQ(vec, PlainVector(pred, r_size, code, used, fullPel))
                            << "r_size " << r_size << " code " << code << " residual " << used
                            << " pred " << pred;
                        ++compared;
                    }
    }
    EXPECT_GT(compared, 30000);
}

} // namespace
