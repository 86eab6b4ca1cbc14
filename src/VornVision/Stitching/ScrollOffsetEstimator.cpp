#include "VornVision/Stitching/ScrollOffsetEstimator.hpp"

#include "VornVision/Stitching/RowComparator.hpp"
#include "VornVision/Stitching/ScrollStripVoter.hpp"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn {

namespace {

using Estimate = ScrollOffsetEstimator::Estimate;

constexpr double trusted = 0.9;
constexpr int fullConfidenceRows = 12;

struct Score {
    double value = 0;
    int evaluated = 0;
};

// Scores offsets by the share of comparable rows that match, each offset once.
class Scorer {
public:
    Scorer(const RowComparator& comparator, const std::vector<bool>& staticRows)
        : m_comparator(comparator), m_static(staticRows), m_height(comparator.current().height()) {}

    const Score& score(int offset) {
        if (const auto found = m_scores.find(offset); found != m_scores.end()) return found->second;
        int matched = 0, evaluated = 0;
        for (int k = 0; k < m_height; ++k) {
            const int p = k + offset;
            if (m_static[std::size_t(k)] || p < 0 || p >= m_height || m_static[std::size_t(p)])
                continue;
            if (!m_comparator.currentInformative(k) && !m_comparator.previousInformative(p))
                continue;
            const auto match = m_comparator.matches(k, p);
            if (!match) continue;
            ++evaluated;
            if (*match) ++matched;
        }
        return m_scores
            .emplace(offset, Score{evaluated == 0 ? 0 : double(matched) / evaluated, evaluated})
            .first->second;
    }
    bool scored(int offset) const { return m_scores.count(offset) > 0; }
    const std::map<int, Score>& scores() const { return m_scores; }

    std::vector<int> evidenceRows() const {
        std::vector<int> out;
        for (int r = 0; r < m_height; ++r)
            if (m_comparator.currentInformative(r) && !m_static[std::size_t(r)]) out.push_back(r);
        return out;
    }

    std::map<int, int> hashVotes(int maxOffset) const {
        std::unordered_map<std::uint64_t, std::vector<int>> previousRows;
        for (int q = 0; q < m_height; ++q)
            if (m_comparator.previousInformative(q) && !m_static[std::size_t(q)])
                previousRows[m_comparator.previousHash(q)].push_back(q);
        std::map<int, int> votes;
        for (const int r : evidenceRows()) {
            const auto found = previousRows.find(m_comparator.currentHash(r));
            // Hashes shared by many rows are repeated patterns and prove nothing.
            if (found == previousRows.end() || found->second.size() > 8) continue;
            for (const int q : found->second) {
                const int d = q - r;
                if (d != 0 && std::abs(d) <= maxOffset) ++votes[d];
            }
        }
        return votes;
    }

    // Offsets whose coarse row signatures differ least, at most 4 and none within 2 of another.
    std::vector<int> signatureSearch(int maxOffset) const {
        const PixelRange columns = m_comparator.pixelColumns();
        const auto current = m_comparator.current().binSignatures(32, columns);
        const auto previous = m_comparator.previous().binSignatures(32, columns);
        const int bins = current.bins;
        const auto evidence = evidenceRows();
        const std::size_t step = evidence.size() >= 160 ? evidence.size() / 160 : 1;
        std::vector<int> rows;
        for (std::size_t i = 0; i < evidence.size(); i += step) rows.push_back(evidence[i]);
        const std::size_t needed = rows.size() < 20 ? 2 : rows.size() / 10;
        std::vector<std::pair<int, double>> kept;
        for (int i = -maxOffset; i <= maxOffset; ++i) {
            if (i == 0) continue;
            std::int64_t sum = 0;
            std::size_t used = 0;
            for (const int r : rows) {
                const int p = r + i;
                if (p < 0 || p >= m_height || m_static[std::size_t(p)]) continue;
                const std::uint8_t* a = current.values.data() + std::size_t(r) * bins;
                const std::uint8_t* b = previous.values.data() + std::size_t(p) * bins;
                for (int k = 0; k < bins; ++k) sum += std::abs(a[k] - b[k]);
                ++used;
            }
            if (used >= needed && used > 0) kept.emplace_back(i, double(sum) / double(bins * used));
        }
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            if (a.second != b.second) return a.second < b.second;
            return std::abs(a.first) < std::abs(b.first);
        });
        std::vector<int> out;
        for (const auto& [offset, difference] : kept) {
            if (out.size() == 4) break;
            if (std::none_of(out.begin(), out.end(),
                             [offset](int taken) { return std::abs(taken - offset) <= 2; }))
                out.push_back(offset);
        }
        return out;
    }

private:
    const RowComparator& m_comparator;
    const std::vector<bool>& m_static;
    int m_height;
    std::map<int, Score> m_scores;
};

std::optional<std::pair<int, Score>> bestCandidate(const std::map<int, Score>& scores) {
    std::optional<std::pair<int, Score>> best;
    for (const auto& [offset, score] : scores) {
        if (score.evaluated == 0) continue;
        if (!best || score.value > best->second.value ||
            (score.value == best->second.value && score.evaluated > best->second.evaluated))
            best = {offset, score};
    }
    return best;
}

// Only the vertical shift matters at full resolution: columns are averaged into at most 128
// bins, which keeps the transform of a full-screen band to a few milliseconds.
constexpr int registrationBins = 128;

cv::Mat band(const LumaPlane& plane, int firstRow, int rows, PixelRange columns, int bins) {
    const auto width = columns.count();
    // The bins' bounds are the same on every row: worked out once, not with two divisions per
    // bin and row.
    std::vector<std::pair<std::int64_t, std::int64_t>> bounds(static_cast<std::size_t>(bins));
    for (int b = 0; b < bins; ++b) {
        const auto start = width * b / bins;
        bounds[std::size_t(b)] = {start, std::max(width * (b + 1) / bins, start + 1)};
    }
    cv::Mat out(rows, bins, CV_32F);
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* row = plane.pixels().data() +
                                  static_cast<std::size_t>(firstRow + r) * plane.width() +
                                  columns.lowerBound;
        auto* target = out.ptr<float>(r);
        for (int b = 0; b < bins; ++b) {
            const auto [start, end] = bounds[std::size_t(b)];
            int sum = 0;
            for (auto x = start; x < end; ++x) sum += row[x];
            target[b] = float(sum) / float(end - start);
        }
    }
    return out;
}

// Phase correlation of the changed band proposes offsets; the row comparison confirms them.
std::optional<double> visionTranslation(const LumaPlane& previous, const LumaPlane& current,
                                        const std::vector<bool>& staticRows, PixelRange columns,
                                        int minimumOverlapRows) {
    const int height = current.height();
    int first = 0, last = height - 1;
    const auto firstMoving = std::find(staticRows.begin(), staticRows.end(), false);
    if (firstMoving != staticRows.end()) {
        first = int(firstMoving - staticRows.begin());
        last =
            int(staticRows.rend() - std::find(staticRows.rbegin(), staticRows.rend(), false)) - 1;
    }
    const int rows = last - first + 1;
    if (rows < std::max(16, minimumOverlapRows) || columns.count() < 2) return std::nullopt;
    const int bins = static_cast<int>(std::min<std::int64_t>(registrationBins, columns.count()));
    const double binWidth = double(columns.count()) / bins;
    try {
        const cv::Point2d shift = cv::phaseCorrelate(band(previous, first, rows, columns, bins),
                                                     band(current, first, rows, columns, bins));
        const double tx = shift.x * binWidth;
        if (!std::isfinite(tx) || !std::isfinite(shift.y) || std::abs(shift.y) < 0.5 ||
            std::abs(tx) > std::max(4.0, 0.02 * current.width()))
            return std::nullopt;
        return shift.y;
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

std::optional<int> clearestByPixels(const std::vector<int>& offsets, const LumaPlane& previous,
                                    const LumaPlane& current, const std::vector<bool>& staticRows,
                                    PixelRange columns) {
    const int height = current.height();
    std::vector<std::pair<int, double>> means;
    for (const int o : offsets) {
        std::int64_t sum = 0, count = 0;
        for (int j = 0; j < height; ++j) {
            const int p = j + o;
            if (staticRows[std::size_t(j)] || p < 0 || p >= height || staticRows[std::size_t(p)])
                continue;
            for (auto x = columns.lowerBound; x < columns.upperBound; ++x) {
                sum += std::abs(current.pixel(int(x), j) - previous.pixel(int(x), p));
                ++count;
            }
        }
        if (count > 0) means.emplace_back(o, double(sum) / double(count));
    }
    std::stable_sort(means.begin(), means.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    if (means.size() >= 2 && means[0].second < 0.6 * means[1].second) return means[0].first;
    return std::nullopt;
}

} // namespace

ScrollOffsetEstimator::ScrollOffsetEstimator(bool usesVision, int minimumOverlapRows,
                                             double minimumConfidence)
    : m_usesVision(usesVision), m_minimumOverlapRows(minimumOverlapRows),
      m_minimumConfidence(minimumConfidence) {}

Estimate ScrollOffsetEstimator::estimate(const LumaPlane& previous, const LumaPlane& current,
                                         std::optional<int> expected,
                                         const std::optional<ScrollMotionMask>& previousMask,
                                         const std::optional<ScrollMotionMask>& currentMask,
                                         std::optional<PixelRange> columns) const {
    const int height = current.height();
    const int maxOffset = height - std::max(m_minimumOverlapRows, 1);
    if (maxOffset < 1) return {};

    const RowComparator comparator(previous, current, previousMask, currentMask, columns);
    std::vector<bool> staticRows(static_cast<std::size_t>(height));
    for (int k = 0; k < height; ++k)
        staticRows[std::size_t(k)] = comparator.matches(k, k).value_or(true);

    // Did anything move at all?
    int informativeRows = 0, staticInformative = 0;
    std::vector<int> blank;
    for (int k = 0; k < height; ++k) {
        if (comparator.currentInformative(k) || comparator.previousInformative(k)) {
            ++informativeRows;
            if (staticRows[std::size_t(k)]) ++staticInformative;
        } else {
            blank.push_back(k);
        }
    }
    if (staticInformative == informativeRows) {
        const int run = static_cast<int>(blank.size());
        // Movement inside one unbroken blank run cannot be seen.
        if (run > 0 && blank.back() - blank.front() + 1 == run &&
            run >= std::max(height / 4, m_minimumOverlapRows))
            return {.kind = Estimate::Kind::blankOverlap, .rows = run};
        return {.kind = Estimate::Kind::noMovement};
    }
    if (0.98 * informativeRows <= staticInformative) return {.kind = Estimate::Kind::noMovement};

    Scorer scorer(comparator, staticRows);
    const auto valid = [maxOffset](int o) { return o != 0 && std::abs(o) <= maxOffset; };
    std::set<int> visionCandidates, candidates;
    if (m_usesVision) {
        if (const auto ty = visionTranslation(previous, current, staticRows,
                                              comparator.pixelColumns(), m_minimumOverlapRows)) {
            const int t = static_cast<int>(std::round(*ty));
            for (const int o : {t - 1, t, t + 1, -t - 1, -t, -t + 1}) visionCandidates.insert(o);
        }
    }
    candidates = visionCandidates;
    if (expected)
        for (int o = *expected - 2; o <= *expected + 2; ++o) candidates.insert(o);
    const auto votes = scorer.hashVotes(maxOffset);
    {
        std::vector<std::pair<int, int>> ranked(votes.begin(), votes.end());
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            if (a.second != b.second) return a.second > b.second;
            return std::abs(a.first) < std::abs(b.first);
        });
        for (std::size_t i = 0; i < ranked.size() && i < 6; ++i) candidates.insert(ranked[i].first);
    }
    for (const int o : candidates)
        if (valid(o)) scorer.score(o);

    auto best = bestCandidate(scorer.scores());
    if (!best || best->second.value < trusted) {
        for (const int p : scorer.signatureSearch(maxOffset))
            for (int o = p - 1; o <= p + 1; ++o)
                if (valid(o)) scorer.score(o);
        best = bestCandidate(scorer.scores());
    }

    std::optional<int> fallbackOffset;
    std::optional<double> fallbackScore;
    if (best) {
        for (int step = 0; step < 32; ++step) {
            std::optional<std::pair<int, Score>> next;
            for (const int d : {-2, -1, 1, 2}) {
                const int o = best->first + d;
                if (!valid(o)) continue;
                const Score s = scorer.score(o);
                if (s.evaluated > 0 && s.value > best->second.value &&
                    (!next || s.value > next->second.value))
                    next = {o, s};
            }
            if (!next) break;
            best = next;
        }
        fallbackOffset = best->first;
        fallbackScore = best->second.value;

        if (best->second.value >= trusted) {
            std::vector<int> nearTies;
            for (const auto& [o, s] : scorer.scores())
                if (s.evaluated > 0 && s.value >= best->second.value - 0.01) nearTies.push_back(o);
            std::vector<std::vector<int>> clusters;
            for (const int o : nearTies) {
                if (clusters.empty() || o > clusters.back().back() + 2)
                    clusters.push_back({o});
                else
                    clusters.back().push_back(o);
            }
            const auto isVision = [&](int o) { return visionCandidates.count(o) > 0; };
            const auto votesFor = [&](int o) {
                const auto found = votes.find(o);
                return found == votes.end() ? 0 : found->second;
            };
            std::vector<int> representatives;
            for (const auto& cluster : clusters) {
                int pick = cluster.front();
                for (const int o : cluster) {
                    const Score& a = scorer.score(o);
                    const Score& b = scorer.score(pick);
                    if (a.evaluated != b.evaluated) {
                        if (a.evaluated > b.evaluated) pick = o;
                    } else if (isVision(o) != isVision(pick)) {
                        if (isVision(o)) pick = o;
                    } else if (votesFor(o) > votesFor(pick)) {
                        pick = o;
                    }
                }
                representatives.push_back(pick);
            }
            const auto distance = [&](int o) { return expected ? std::abs(*expected - o) : 0; };
            int pick = representatives.front();
            for (const int o : representatives) {
                if (o == pick) continue;
                bool replaces;
                if (distance(o) != distance(pick))
                    replaces = distance(o) < distance(pick);
                else if (isVision(o) != isVision(pick))
                    replaces = isVision(o);
                else if (votesFor(o) != votesFor(pick))
                    replaces = votesFor(o) > votesFor(pick);
                else
                    replaces = (std::abs(o) < std::abs(pick) && (o > 0) == (pick > 0)) ||
                               (o > 0 && pick < 0);
                if (replaces) pick = o;
            }
            const bool ambiguous = clusters.size() >= 2;
            if (ambiguous)
                if (const auto clearest = clearestByPixels(representatives, previous, current,
                                                           staticRows, comparator.pixelColumns()))
                    pick = *clearest;
            const Score& chosen = scorer.score(pick);
            const double confidence = chosen.value *
                                      std::min(1.0, double(chosen.evaluated) / fullConfidenceRows) *
                                      (ambiguous ? 0.6 : 1.0);
            if (confidence >= m_minimumConfidence)
                return {.kind = Estimate::Kind::aligned,
                        .offset = pick,
                        .confidence = confidence,
                        .method = isVision(pick) ? ScrollAlignmentMethod::vision
                                                 : ScrollAlignmentMethod::rowSignature,
                        .ambiguous = ambiguous,
                        .bestOffset = pick,
                        .bestScore = chosen.value};
        }
    }

    // The frame may not scroll as one piece: let vertical strips vote.
    std::set<int> scored;
    for (const auto& [o, s] : scorer.scores()) scored.insert(o);
    const ScrollStripVoter voter(comparator, staticRows, m_minimumOverlapRows);
    const auto verdict = voter.vote(scored, expected, maxOffset);
    switch (verdict.kind) {
    case ScrollStripVoter::Verdict::Kind::offset: {
        const double confidence =
            *verdict.score * std::min(1.0, double(verdict.rows) / fullConfidenceRows);
        if (confidence >= m_minimumConfidence)
            return {.kind = Estimate::Kind::aligned,
                    .offset = *verdict.offset,
                    .confidence = confidence,
                    .method = ScrollAlignmentMethod::strips,
                    .bestOffset = verdict.offset,
                    .bestScore = verdict.score};
        fallbackOffset = verdict.offset;
        fallbackScore = verdict.score;
        break;
    }
    case ScrollStripVoter::Verdict::Kind::still:
        if (verdict.offset)
            return {.kind = Estimate::Kind::contentNotScrolling,
                    .bestOffset = verdict.offset,
                    .bestScore = verdict.score};
        return {.kind = Estimate::Kind::contentNotScrolling,
                .bestOffset = fallbackOffset,
                .bestScore = fallbackScore};
    case ScrollStripVoter::Verdict::Kind::undecided:
        if (verdict.offset) {
            fallbackOffset = verdict.offset;
            fallbackScore = verdict.score;
        }
        break;
    }

    const Estimate failed{.kind = Estimate::Kind::alignmentFailed,
                          .bestOffset = fallbackOffset,
                          .bestScore = fallbackScore};
    if (!expected) return failed;

    // A block of rows replaced in place (an image swapped while the page scrolled) spoils every
    // whole-frame score; everything else matching near the expected offset still counts.
    struct Candidate {
        int offset;
        int matchedOutside;
        double fraction;
    };
    std::optional<Candidate> winner;
    for (int i = *expected - 2; i <= *expected + 2; ++i) {
        if (i < 1 || i >= height - m_minimumOverlapRows) continue;
        std::vector<std::pair<int, bool>> pairs;
        for (int j = 0; j < height; ++j) {
            const int p = i + j;
            if (staticRows[std::size_t(j)] || p >= height || staticRows[std::size_t(p)]) continue;
            if (!comparator.currentInformative(j) && !comparator.previousInformative(p)) continue;
            const auto match = comparator.matches(j, p);
            if (match) pairs.emplace_back(j, *match);
        }
        int first = -1, last = -1;
        for (const auto& [j, matched] : pairs)
            if (!matched) {
                if (first < 0) first = j;
                last = j;
            }
        if (first < 0) continue;
        int inside = 0, outside = 0, matchedOutside = 0;
        for (const auto& [j, matched] : pairs) {
            if (j >= first && j <= last) {
                ++inside;
            } else {
                ++outside;
                if (matched) ++matchedOutside;
            }
        }
        const auto all = static_cast<double>(pairs.size());
        if (pairs.size() < 32 || inside > 0.6 * all || outside < 32 ||
            matchedOutside < 0.98 * outside)
            continue;
        if (!winner || matchedOutside > winner->matchedOutside)
            winner = Candidate{i, matchedOutside, double(matchedOutside) / outside};
    }
    if (!winner) return failed;
    return {.kind = Estimate::Kind::aligned,
            .offset = winner->offset,
            .confidence = std::max(0.6 * winner->fraction, m_minimumConfidence),
            .method = ScrollAlignmentMethod::rowSignature,
            .bestOffset = winner->offset,
            .bestScore = winner->fraction};
}

} // namespace vorn
