/* Zunder: decoder of the wavelet-compressed frames of ".dvr" recordings (the "611" format).
 *
 * Calling order: Alloc611Dec once; per frame DecHdr on its 512-byte header, Dec611 on its data
 * (exactly DataLength bytes, taken from the last header DecHdr accepted), yuv2rgb_24 on the
 * result; Release611Dec at the end. All state is process-wide: one caller at a time.
 * Results typed ZunderBool are 1 on success, 0 on failure. */
#ifndef ZUNDER_ZUNDER_H
#define ZUNDER_ZUNDER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t ZunderBool;

enum {
    ZUNDER_HEADER_SIZE = 512,
    ZUNDER_FRAME_WIDTH = 720,
    ZUNDER_NTSC_HEIGHT = 243,
    ZUNDER_PAL_HEIGHT = 288,
    ZUNDER_STRIPE_ROWS = 10,
    ZUNDER_DEC_HDR_INFO_SIZE = 336
};

/* Bytes of the U Y V Y picture Dec611 writes and of the BGR picture yuv2rgb_24 writes, for a
 * frame height of 243 (NTSC) or 288 (PAL); the 10 VBI stripe rows are included. */
#define ZUNDER_YUV_SIZE(height) ((size_t)ZUNDER_FRAME_WIDTH * ((height) + ZUNDER_STRIPE_ROWS) * 2)
#define ZUNDER_RGB_SIZE(height) ((size_t)ZUNDER_FRAME_WIDTH * ((height) + ZUNDER_STRIPE_ROWS) * 3)

/* The 512-byte header in front of every frame. Multi-byte fields are little-endian. */
typedef struct Hdr611 {
    uint8_t Sync[4];      /* 0x34 0x12 0x78 0x56 */
    uint16_t RateCode;    /* 0-9 */
    uint16_t QualityCode; /* 0-4 */
    int32_t PrevBlock;    /* previous frame's header block; -1 none */
    int32_t AuxBlock;
    uint16_t BlockCount; /* header and data in 512-byte blocks */
    uint16_t ContFlag;
    int32_t LinkBlockA;
    uint8_t FrameTime[6]; /* BCD: second, minute, hour (bit 7 ignored), day, month, year */
    uint8_t AltTime[10];
    int32_t LinkBlockB;
    int32_t LinkBlockC;
    uint32_t BlockNo;   /* this header's block number */
    uint8_t VideoFlags; /* bit 7: PAL */
    uint8_t VideoMode;
    uint8_t Unused[98];
    /* VBI bit block: bytes 152-431 for PAL, 232-511 for NTSC; 232-431 are the stripe bitmap. */
    uint8_t VbiArea[360];
} Hdr611;

/* The record DecHdr fills; bytes it does not name are left as the caller had them. */
typedef struct DecHdrInfo {
    uint16_t Fps;
    uint8_t Quality;
    uint8_t Reserved3;
    uint32_t BitRate;
    uint32_t DataLength;
    uint8_t Continued;
    uint8_t FirstOfRun;
    uint8_t AuxMissing;
    uint8_t Reserved15;
    int32_t PrevDistance;
    int32_t LinkDistanceA;
    int32_t LinkDistanceB;
    int32_t LinkDistanceC;
    uint8_t Time[16]; /* [0] year - 2000, [1] month, [4] minute, [5] second, [6] day, [7] hour */
    uint8_t Vbi[280];
    uint8_t IsPal;
    uint8_t Reserved329[7];
} DecHdrInfo;

#ifdef __cplusplus
static_assert(sizeof(Hdr611) == ZUNDER_HEADER_SIZE, "Hdr611 is 512 bytes");
static_assert(sizeof(DecHdrInfo) == ZUNDER_DEC_HDR_INFO_SIZE, "DecHdrInfo is 336 bytes");
#else
_Static_assert(sizeof(Hdr611) == ZUNDER_HEADER_SIZE, "Hdr611 is 512 bytes");
_Static_assert(sizeof(DecHdrInfo) == ZUNDER_DEC_HDR_INFO_SIZE, "DecHdrInfo is 336 bytes");
#endif

/* Only the low byte of pal counts: non-zero PAL (288 lines), 0 NTSC (243 lines). */
ZunderBool Alloc611Dec(int32_t pal);
ZunderBool Release611Dec(void);
ZunderBool DecHdr(const Hdr611* hdr, DecHdrInfo* info);
/* yuvOut holds ZUNDER_YUV_SIZE(height) bytes. */
ZunderBool Dec611(const uint8_t* data, uint8_t* yuvOut);
/* Text of the last error code, in the library's own 80-byte buffer. */
char* GetLastErrorMsg(void);
/* rgbOut holds ZUNDER_RGB_SIZE(height) bytes: blue, green, red, rows bottom-up. Returns 0. */
int32_t yuv2rgb_24(const uint8_t* yuvIn, uint8_t* rgbOut);

#ifdef __cplusplus
}
#endif

#endif
