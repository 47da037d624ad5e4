/*
 * Walks the cells of the cube around the ball and passes on only the centres that lie within the
 * radius. The settings and the estimated count are checked before the first point.
 */
#include "terrain/PointGeneratorSphere.h"

#include <cmath>

void PointGeneratorSphere::Generate()
{
    std::string fault;
    if (!IsPositive(m_Radius))
        fault = "m_Radius must be above 0, got " + Number(m_Radius);
    else if (!IsPositive(m_PointOffset))
        fault = "m_PointOffset must be above 0, got " + Number(m_PointOffset);
    // Radius 4 and offset 1 give 9 a side, so the estimate is 729 * 0.52, about 379; the loops
    // visit 8 a side, from -3.5 to 3.5.
    const double side = fault.empty() ? std::ceil(2.0 * m_Radius / m_PointOffset) + 1.0 : 0.0;
    // The ball holds about half the cells of its box; the box is what the loops walk.
    if (!CanGenerate(fault, side * side * side * 0.52))
        return;

    const float start = m_PointOffset / 2.0f - m_Radius;
    float z = start;
    do
    {
        float y = start;
        do
        {
            float x = start;
            do
            {
                const Vector3 point{x, y, z};
                // Tested before any noise is added, so noise can carry a point slightly outside
                // the ball.
                if (point.magnitude() <= m_Radius)
                    GeneratePoint(point);
                x += m_PointOffset;
            } while (x < m_Radius);
            y += m_PointOffset;
        } while (y < m_Radius);
        z += m_PointOffset;
    } while (z < m_Radius);
}
