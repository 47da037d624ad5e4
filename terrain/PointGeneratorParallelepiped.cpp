/*
 * Walks the box along z, then y, then x, and places a point at each step through GeneratePoint.
 * Nothing is placed until the settings and the estimated count have passed CanGenerate.
 */
#include "terrain/PointGeneratorParallelepiped.h"

#include <cmath>

void PointGeneratorParallelepiped::Generate()
{
    std::string fault;
    if (!IsPositive(m_Size.x) || !IsPositive(m_Size.y) || !IsPositive(m_Size.z))
        fault = "m_Size must be above 0 on every axis, got (" + Number(m_Size.x) + ", " + Number(m_Size.y) + ", " +
                Number(m_Size.z) + ")";
    else if (!IsPositive(m_PointOffset))
        fault = "m_PointOffset must be above 0, got " + Number(m_PointOffset);
    // An upper estimate: the extra 1 leaves room for a step gained by rounding. Size 3 with offset
    // 0.5 counts 7 a side, where the loops place 6.
    const auto cells = [this](float _Side) { return std::ceil(_Side / m_PointOffset) + 1.0; };
    const double count = fault.empty() ? cells(m_Size.x) * cells(m_Size.y) * cells(m_Size.z) : 0.0;
    if (!CanGenerate(fault, count))
        return;

    // Starts half a cell inside the low face: size 3 and offset 0.5 give -1.25, then -0.75 and so
    // on up to 1.25.
    float z = (m_PointOffset - m_Size.z) / 2.0f;
    do
    {
        float y = (m_PointOffset - m_Size.y) / 2.0f;
        do
        {
            float x = (m_PointOffset - m_Size.x) / 2.0f;
            do
            {
                GeneratePoint({x, y, z});
                x += m_PointOffset;
            } while (x < m_Size.x / 2.0f);
            y += m_PointOffset;
        } while (y < m_Size.y / 2.0f);
        z += m_PointOffset;
    } while (z < m_Size.z / 2.0f);
}
