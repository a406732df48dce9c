/*
 * Filters whole pictures through a colour matrix. hoverColorMatrix builds the brightening matrix.
 * applyColorMatrix runs each pixel of a converted copy through any given matrix and writes the
 * four results back as 8-bit channels.
 */
#include "ui/color_matrix.h"

#include <algorithm>
#include <cmath>

ColorMatrix hoverColorMatrix()
{
    ColorMatrix matrix;
    matrix.m[0][0] = 1.05f;
    matrix.m[1][1] = 1.05f;
    matrix.m[2][2] = 1.05f;
    matrix.m[3][3] = 1.0f;
    // The fifth row multiplies the constant 1 at the end of each pixel vector, so it adds 0.05 to
    // red, green and blue and nothing to alpha.
    matrix.m[4] = {0.05f, 0.05f, 0.05f, 0.0f, 1.0f};
    return matrix;
}

namespace {

int toByte(float value)
{
    return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

QImage applyColorMatrix(const QImage& picture, const ColorMatrix& matrix)
{
    if (picture.isNull())
        return {};
    // Converting removes premultiplication, so the matrix works on straight colour values.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const float in[5] = {qRed(pixel) / 255.0f, qGreen(pixel) / 255.0f,
                                 qBlue(pixel) / 255.0f, qAlpha(pixel) / 255.0f, 1.0f};
            float out[4] = {};
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 5; ++row)
                    out[column] += in[row] * matrix.m[row][column];
            line[x] = qRgba(toByte(out[0]), toByte(out[1]), toByte(out[2]), toByte(out[3]));
        }
    }
    return image;
}
