#include "number_text/powers_of_ten.h"

namespace quelb {

// Each entry is the power of ten rounded to the nearest value with a 64-bit
// significand (ties to even), given as {significand, sign and biased exponent}.
// Rows: 10^(d), 10^(8d), 10^(64d) for d = 1 to 7. The positive powers up to 10^24
// are exact; all others carry their rounding, which is part of the conversions'
// results.
const ExtendedBits PowersOfTen::positive[3][7] = {
    {
        {0xA000000000000000, 0x4002},  // 10^1
        {0xC800000000000000, 0x4005},  // 10^2
        {0xFA00000000000000, 0x4008},  // 10^3
        {0x9C40000000000000, 0x400C},  // 10^4
        {0xC350000000000000, 0x400F},  // 10^5
        {0xF424000000000000, 0x4012},  // 10^6
        {0x9896800000000000, 0x4016},  // 10^7
    },
    {
        {0xBEBC200000000000, 0x4019},  // 10^8
        {0x8E1BC9BF04000000, 0x4034},  // 10^16
        {0xD3C21BCECCEDA100, 0x404E},  // 10^24
        {0x9DC5ADA82B70B59E, 0x4069},  // 10^32
        {0xEB194F8E1AE525FD, 0x4083},  // 10^40
        {0xAF298D050E4395D7, 0x409E},  // 10^48
        {0x82818F1281ED44A0, 0x40B9},  // 10^56
    },
    {
        {0xC2781F49FFCFA6D5, 0x40D3},  // 10^64
        {0x93BA47C980E98CE0, 0x41A8},  // 10^128
        {0xE070F78D3927556B, 0x427C},  // 10^192
        {0xAA7EEBFB9DF9DE8E, 0x4351},  // 10^256
        {0x81842F29F2CCE376, 0x4426},  // 10^320
        {0xC4C5E310AEF8AA17, 0x44FA},  // 10^384
        {0x957A4AE1EBF7F3D4, 0x45CF},  // 10^448
    },
};

const ExtendedBits PowersOfTen::negative[3][7] = {
    {
        {0xCCCCCCCCCCCCCCCD, 0x3FFB},  // 10^-1
        {0xA3D70A3D70A3D70A, 0x3FF8},  // 10^-2
        {0x83126E978D4FDF3B, 0x3FF5},  // 10^-3
        {0xD1B71758E219652C, 0x3FF1},  // 10^-4
        {0xA7C5AC471B478423, 0x3FEE},  // 10^-5
        {0x8637BD05AF6C69B6, 0x3FEB},  // 10^-6
        {0xD6BF94D5E57A42BC, 0x3FE7},  // 10^-7
    },
    {
        {0xABCC77118461CEFD, 0x3FE4},  // 10^-8
        {0xE69594BEC44DE15B, 0x3FC9},  // 10^-16
        {0x9ABE14CD44753B53, 0x3FAF},  // 10^-24
        {0xCFB11EAD453994BA, 0x3F94},  // 10^-32
        {0x8B61313BBABCE2C6, 0x3F7A},  // 10^-40
        {0xBB127C53B17EC159, 0x3F5F},  // 10^-48
        {0xFB158592BE068D2F, 0x3F44},  // 10^-56
    },
    {
        {0xA87FEA27A539E9A5, 0x3F2A},  // 10^-64
        {0xDDD0467C64BCE4A1, 0x3E55},  // 10^-128
        {0x91FF83775423CC06, 0x3D81},  // 10^-192
        {0xC0314325637A193A, 0x3CAC},  // 10^-256
        {0xFD00B897478238D1, 0x3BD7},  // 10^-320
        {0xA686E3E8B11B0858, 0x3B03},  // 10^-384
        {0xDB377599B6074245, 0x3A2E},  // 10^-448
    },
};

}  // namespace quelb
