#pragma once

#include "Platform/Graphics/Path.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace vorn {

// A stroke's flattened form: the vertices, whether it closes, the arc position of every vertex
// and which segments come from curves. A closed polyline's last point never repeats its first.
struct Polyline {
    // A stretch of vertices that turns as one corner; `end` exceeds the perimeter when the
    // stretch runs past point 0.
    struct Bend {
        double start = 0;
        double end = 0;
        double turn = 0; // radians, at least 0
        bool operator==(const Bend&) const = default;
    };

    std::vector<PixelPoint> points;
    bool closed = false;
    std::vector<double> offsets; // one more than there are segments; the last is the length
    std::vector<bool> curved;    // per segment: true when it flattens a curve

    Polyline() = default;
    // Points within 1e-6 of the last kept one are dropped; a segment takes the curved flag of
    // the point it ends at.
    Polyline(const std::vector<PixelPoint>& input, const std::vector<bool>& curvedFlags,
             bool isClosed);

    double length() const { return offsets.empty() ? 0 : offsets.back(); }
    // The point at an arc position (taken around a closed polyline, clamped on an open one).
    PixelPoint point(double at) const;
    // The bends of a closed polyline that turn at least 40 degrees within `maxSpan`, by start.
    std::vector<Bend> corners(double maxSpan) const;
    // The vertices strictly between two arc positions of a closed polyline, then the end point,
    // after the start point.
    std::vector<PixelPoint> trace(double from, double to) const;
};

// One sub-path of a path to stroke: the sub-path alone (starting with its move, ending with its
// close when closed) and its flattened form.
struct Subpath {
    platform::Path path;
    bool closed = false;
    Polyline polyline;

    // The sub-paths of a path in order; sub-paths of a single point are dropped. Curves stay
    // curves in `path` and are flattened into 4 to 128 samples each for the polyline.
    static std::vector<Subpath> split(const platform::Path& path);
};

// Composed dashes: visible dash lengths include the caps, open strokes start and end with a
// whole dash, closed curves hold whole periods with the seam in a gap, and every corner of a
// closed shape carries a dash. Pure functions: any thread.
class DashLayout {
public:
    using Pattern = std::vector<double>;
    using Interval = std::pair<double, double>;

    struct Dash {
        double phase = 0;
        Pattern lengths; // empty: solid
        bool operator==(const Dash&) const = default;
    };

    // One stretch of a stroke with its own dash; `points` follow the flattened stroke, and a
    // run `whole` strokes the sub-path's own elements instead.
    struct PolylineRun {
        bool whole = false;
        std::vector<PixelPoint> points;
        Dash dash;
        bool operator==(const PolylineRun&) const = default;
    };

    // A stretch of the stroke with the dash to stroke it with (no lengths: solid).
    struct Run {
        platform::Path path;
        double phase = 0;
        Pattern lengths;
    };

    DashLayout() = delete;

    // The runs that stroke the path with the pattern, sub-path by sub-path; one solid run of
    // the whole path when the pattern draws nothing visible, none when the path has only moves.
    static std::vector<Run> runs(const platform::Path& path, const Pattern& dash,
                                 double capExtension);

    // The usable pattern: nothing for an empty, negative, infinite or all-zero one; an odd
    // count is repeated once so that dashes and gaps alternate.
    static std::optional<Pattern> normalized(const Pattern& pattern);
    // Dashes no shorter than the cap extension (a zero dash becomes a dot as long as the cap).
    static std::optional<Pattern> visible(const Pattern& pattern, double capExtension);
    // The lengths to hand to the drawing layer, which adds the caps to every dash itself.
    static Dash coreGraphicsDash(double phase, const Pattern& visible, double capExtension);
    // The union of intervals around a closed path of the given perimeter.
    static std::vector<Interval> merge(const std::vector<Interval>& intervals, double perimeter);

    static std::vector<PolylineRun> openRuns(const Polyline& polyline, const Pattern& pattern,
                                             double capExtension);
    static std::vector<PolylineRun> closedRuns(const Polyline& polyline, const Pattern& pattern,
                                               double capExtension);
};

} // namespace vorn
