#include "terrain/PointGeneratorCircle.h"

#include <algorithm>
#include <cmath>

namespace
{
// The fan's own rounding of pi and of the degree, kept so that its layouts stay where they were.
constexpr float c_Pi = 3.1415927f;
constexpr float c_Deg2Rad = 0.017453292f;
} // namespace

void PointGeneratorCircle::Generate()
{
    std::string fault;
    if (!IsPositive(m_Radius))
        fault = "m_Radius must be above 0, got " + Number(m_Radius);
    else if (!IsPositive(m_PointOffset))
        fault = "m_PointOffset must be above 0, got " + Number(m_PointOffset);
    else if (!IsPositive(m_LineOffset))
        fault = "m_LineOffset must be above 0, got " + Number(m_LineOffset);
    else if (!(std::isfinite(m_HalfAngle) && m_HalfAngle >= 0.0f))
        fault = "m_HalfAngle must be 0 or more, got " + Number(m_HalfAngle);
    else if (!std::isfinite(m_AngleDirection))
        fault = "m_AngleDirection must be a number, got " + Number(m_AngleDirection);
    double count = 0.0;
    if (fault.empty())
    {
        // At most this many arcs, each at most as long as the outermost.
        const double arcs = std::floor(m_Radius / m_LineOffset) + 1.0;
        const double outer = std::max(m_Radius, m_LineOffset) + m_LineOffset;
        count = arcs * (2.0 * m_HalfAngle * c_Deg2Rad * outer * c_Pi / m_PointOffset + 1.0);
    }
    if (!CanGenerate(fault, count))
        return;

    const float start = (m_AngleDirection - m_HalfAngle) * c_Deg2Rad;
    const float end = (m_AngleDirection + m_HalfAngle) * c_Deg2Rad;
    float r = m_LineOffset;
    do
    {
        const float step = m_PointOffset / (r * c_Pi);
        float theta = start;
        do
        {
            GeneratePoint({r * std::cos(theta), 0.0f, r * std::sin(theta)});
            theta += step;
        } while (theta < end);
        r += m_LineOffset;
    } while (r < m_Radius);
}
