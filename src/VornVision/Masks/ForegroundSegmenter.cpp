#include "VornVision/Masks/ForegroundSegmenter.hpp"

#include "Platform/Concurrency/CancellationError.hpp"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace vorn::ForegroundSegmenter {

namespace {

// The segmentation works on a copy no longer than this on its longer side: enough for the shape
// of a subject, and it bounds the time and memory whatever the image's size.
constexpr int workingSide = 320;
constexpr int refinementRounds = 5;
// At most this many instances, each at least this share of the largest one and of the image.
constexpr int maximumInstances = 8;
constexpr double smallestShareOfLargest = 0.05;
constexpr double smallestShareOfImage = 0.002;
// A standard deviation of grey levels below this in every channel is one flat colour.
constexpr double flatnessLimit = 2.0;

// A view of the image's own pixels, without copying them.
cv::Mat viewOf(const platform::Image& image) {
    using platform::PixelFormat;
    auto* data = const_cast<std::uint8_t*>(image.pixels());
    switch (image.format()) {
    case PixelFormat::argb32Premultiplied:
    case PixelFormat::rgb24:
        return cv::Mat(image.height(), image.width(), CV_8UC4, data, image.stride());
    case PixelFormat::a8:
        return cv::Mat(image.height(), image.width(), CV_8UC1, data, image.stride());
    case PixelFormat::rgba64Premultiplied:
        return cv::Mat(image.height(), image.width(), CV_16UC4, data, image.stride());
    }
    return {};
}

// A three-channel 8-bit copy at the working size. Transparent pixels read as black, the colour
// premultiplied alpha gives them.
cv::Mat workingCopy(const platform::Image& image) {
    const auto view = viewOf(image);
    const double scale =
        std::min(1.0, static_cast<double>(workingSide) / std::max(image.width(), image.height()));
    const cv::Size size(std::max(1, static_cast<int>(std::lround(image.width() * scale))),
                        std::max(1, static_cast<int>(std::lround(image.height() * scale))));
    cv::Mat small;
    cv::resize(view, small, size, 0, 0, cv::INTER_AREA);
    cv::Mat colour;
    switch (image.format()) {
    case platform::PixelFormat::a8:
        cv::cvtColor(small, colour, cv::COLOR_GRAY2BGR);
        break;
    case platform::PixelFormat::rgba64Premultiplied: {
        cv::Mat eight;
        small.convertTo(eight, CV_8U, 1.0 / 257.0);
        cv::cvtColor(eight, colour, cv::COLOR_RGBA2BGR);
        break;
    }
    default: // Cairo's 32-bit pixels on a little-endian machine: B, G, R, then A or unused
        cv::cvtColor(small, colour, cv::COLOR_BGRA2BGR);
        break;
    }
    return colour;
}

bool isFlat(const cv::Mat& colour) {
    cv::Scalar mean, deviation;
    cv::meanStdDev(colour, mean, deviation);
    return deviation[0] < flatnessLimit && deviation[1] < flatnessLimit &&
           deviation[2] < flatnessLimit;
}

// The starting guess: the central region is probably subject, everything else probably
// background. Nothing is fixed for certain, so a subject that runs off the frame can still
// claim the border.
cv::Mat seedMask(const cv::Size& size) {
    cv::Mat seed(size, CV_8UC1, cv::Scalar(cv::GC_PR_BGD));
    const int marginX = std::max(1, size.width / 4);
    const int marginY = std::max(1, size.height / 4);
    seed(cv::Rect(marginX, marginY, size.width - 2 * marginX, size.height - 2 * marginY)) =
        cv::GC_PR_FGD;
    return seed;
}

// Requests already run side by side on the work pool; OpenCV's own worker threads on top of that
// would only crowd the cores (and hide their hand-offs from the race checker).
void runOpenCVOnTheCallersThread() {
    static std::once_flag once;
    std::call_once(once, [] { cv::setNumThreads(0); });
}

void checkStop(const std::stop_token& stop) {
    if (stop.stop_requested()) throw platform::CancellationError();
}

platform::Image a8ImageOf(const cv::Mat& plane) {
    platform::Image image(plane.cols, plane.rows, platform::PixelFormat::a8);
    for (int y = 0; y < plane.rows; ++y)
        std::copy_n(plane.ptr<std::uint8_t>(y), plane.cols, image.mutableRow(y));
    return image;
}

} // namespace

std::optional<Segmentation> segment(const platform::Image& image, std::stop_token stop) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
    runOpenCVOnTheCallersThread();
    const auto colour = workingCopy(image);
    // GrabCut needs room for a border and a centre; a flat image has no subject to find.
    if (colour.cols < 8 || colour.rows < 8 || isFlat(colour)) return std::nullopt;

    auto mask = seedMask(colour.size());
    cv::Mat backgroundModel, foregroundModel;
    cv::grabCut(colour, mask, cv::Rect(), backgroundModel, foregroundModel, 1,
                cv::GC_INIT_WITH_MASK);
    for (int round = 1; round < refinementRounds; ++round) {
        checkStop(stop);
        cv::grabCut(colour, mask, cv::Rect(), backgroundModel, foregroundModel, 1, cv::GC_EVAL);
    }
    checkStop(stop);

    cv::Mat subject = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
    cv::morphologyEx(subject, subject, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, {3, 3}));
    cv::Mat components, stats, centroids;
    const int count =
        cv::connectedComponentsWithStats(subject, components, stats, centroids, 8, CV_32S);

    // Largest regions first; the kept ones are numbered 1, 2, … in that order.
    std::vector<int> order(static_cast<std::size_t>(std::max(0, count - 1)));
    std::iota(order.begin(), order.end(), 1);
    const auto areaOf = [&](int component) { return stats.at<int>(component, cv::CC_STAT_AREA); };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return areaOf(a) > areaOf(b); });
    if (order.empty()) return std::nullopt;
    const double minimumArea = std::max(smallestShareOfLargest * areaOf(order.front()),
                                        smallestShareOfImage * colour.cols * colour.rows);
    std::vector<std::uint8_t> newLabel(static_cast<std::size_t>(count), 0);
    std::vector<std::int64_t> indices;
    for (const int component : order) {
        if (static_cast<int>(indices.size()) == maximumInstances || areaOf(component) < minimumArea)
            break;
        indices.push_back(static_cast<std::int64_t>(indices.size()) + 1);
        newLabel[static_cast<std::size_t>(component)] = static_cast<std::uint8_t>(indices.size());
    }
    if (indices.empty()) return std::nullopt;

    cv::Mat labels(colour.size(), CV_8UC1);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            labels.at<std::uint8_t>(y, x) =
                newLabel[static_cast<std::size_t>(components.at<int>(y, x))];
    checkStop(stop);

    // The soft mask: the kept regions with their edges eased, stretched to the image's size.
    cv::Mat kept = labels > 0;
    cv::GaussianBlur(kept, kept, {3, 3}, 0);
    // Written straight into the image's buffer: at full size it is the largest thing made here.
    platform::Image softMask(image.width(), image.height(), platform::PixelFormat::a8);
    cv::Mat full(image.height(), image.width(), CV_8UC1, softMask.mutablePixels(),
                 softMask.stride());
    cv::resize(kept, full, full.size(), 0, 0, cv::INTER_LINEAR);
    return Segmentation{.indices = std::move(indices),
                        .softMask = std::move(softMask),
                        .labelImage = a8ImageOf(labels)};
}

} // namespace vorn::ForegroundSegmenter
