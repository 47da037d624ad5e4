/*
 * Walks the rectangle row by row along z and places the points of each row along x at height 0.
 * CanGenerate has to accept the settings and the estimated count first.
 */
#include "terrain/PointGeneratorRectangle.h"

#include <cmath>

void PointGeneratorRectangle::Generate()
{
    std::string fault;
    if (!IsPositive(m_Size.x) || !IsPositive(m_Size.y))
        fault = "m_Size must be above 0 on both axes, got (" + Number(m_Size.x) + ", " + Number(m_Size.y) + ")";
    else if (!IsPositive(m_PointOffset))
        fault = "m_PointOffset must be above 0, got " + Number(m_PointOffset);
    // Size 3 by 3 with offset 0.5 is estimated at 7 * 7 = 49; the loops run from -1.5 to 1 on each
    // axis and place 36.
    const double count = fault.empty() ? (std::ceil(m_Size.x / m_PointOffset) + 1.0) *
                                             (std::ceil(m_Size.y / m_PointOffset) + 1.0)
                                       : 0.0;
    if (!CanGenerate(fault, count))
        return;

    float z = -m_Size.y / 2.0f;
    do
    {
        float x = -m_Size.x / 2.0f;
        do
        {
            GeneratePoint({x, 0.0f, z});
            x += m_PointOffset;
        } while (x < m_Size.x / 2.0f);
        z += m_PointOffset;
    } while (z < m_Size.y / 2.0f);
}
