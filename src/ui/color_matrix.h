#pragma once

#include <QImage>

#include <array>

// A 5 x 5 colour matrix applied to the row vector (r, g, b, a, 1) of each
// pixel, components in 0..1 and without premultiplied alpha; the fifth row
// adds a constant to each component.
struct ColorMatrix
{
    std::array<std::array<float, 5>, 5> m{};
};

// Brightens a picture for the hover face of an image button: red, green and
// blue times 1.05 plus 0.05 each, alpha unchanged.
ColorMatrix hoverColorMatrix();

// The picture with every pixel through the matrix, results clamped to 0..1 and
// rounded to the nearest 8-bit value. Returns ARGB32 (not premultiplied).
QImage applyColorMatrix(const QImage& picture, const ColorMatrix& matrix);
