// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The distance tests of the paddles and the black hole, in the tick's integer arithmetic.
#include "Reach.h"

#include "runtime/Conversions.h"

#include <cstdint>
#include <cstdlib>

namespace arena {

namespace {

// half(s), quarter(s): the size rounded into 32 bits, then divided with the remainder dropped.
std::int32_t half(float size)
{
    return runtime::toInt32(size) / 2;
}

std::int32_t quarter(float size)
{
    return runtime::toInt32(size) / 4;
}

// A centre or reference point: position plus half or quarter, added in double precision, rounded into 16 bits.
std::int16_t point(float position, std::int32_t offset)
{
    return runtime::toInt16(double(position) + offset);
}

// The limit of a distance test: two sizes added, rounded into 32 bits, divided with the remainder dropped.
std::int32_t limit(float a, float b, int divisor)
{
    return runtime::toInt32(a + b) / divisor;
}

// Distance tests are strict: a ball exactly at the limit is not caught.
bool near(std::int16_t a, std::int16_t b, std::int32_t limit)
{
    return std::abs(int(a) - int(b)) < limit;
}

struct Point
{
    std::int16_t x;
    std::int16_t y;
};

struct Box
{
    float left;
    float top;
    float width;
    float height;
};

Box boxOf(const runtime::Image &image)
{
    return {image.Left(), image.Top(), image.Width(), image.Height()};
}

Point centreOf(const Box &box)
{
    return {point(box.left, half(box.width)), point(box.top, half(box.height))};
}

Point referenceOf(const Box &hole)
{
    return {point(hole.left, quarter(hole.width)), point(hole.top, quarter(hole.height))};
}

// Whether the ball is within the limits of another sprite: the vertical distance first, then the horizontal.
bool reaches(const Box &ball, Point ballAt, const Box &other, Point otherAt, int divisor)
{
    return near(ballAt.y, otherAt.y, limit(other.height, ball.height, divisor))
        && near(ballAt.x, otherAt.x, limit(other.width, ball.width, divisor));
}

constexpr int paddleDivisor = 2; // a paddle reaches as far as half the two sizes
constexpr int holeDivisor = 5;   // the hole, a fifth

} // namespace

bool paddleReaches(const runtime::Image &paddle, const runtime::Image &ball)
{
    const Box b = boxOf(ball);
    const Box p = boxOf(paddle);
    return reaches(b, centreOf(b), p, centreOf(p), paddleDivisor);
}

bool holeTakes(const runtime::Image &hole, const runtime::Image &ball, float left, float top)
{
    const Box b{left, top, ball.Width(), ball.Height()};
    const Box h = boxOf(hole);
    return reaches(b, centreOf(b), h, referenceOf(h), holeDivisor);
}

} // namespace arena
