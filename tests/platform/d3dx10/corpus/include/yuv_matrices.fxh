// Limited-range YCbCr to RGB, BT.601 and BT.709.
#ifndef YUV_MATRICES_FXH
#define YUV_MATRICES_FXH

static const float3x3 kBt601 = {
    1.164383,  0.000000,  1.596027,
    1.164383, -0.391762, -0.812968,
    1.164383,  2.017232,  0.000000
};

static const float3x3 kBt709 = {
    1.164383,  0.000000,  1.792741,
    1.164383, -0.213249, -0.532909,
    1.164383,  2.112402,  0.000000
};

static const float3 kYuvOffset = float3(16.0 / 255.0, 128.0 / 255.0, 128.0 / 255.0);

#endif
