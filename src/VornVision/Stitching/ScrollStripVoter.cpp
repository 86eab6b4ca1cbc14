#include "VornVision/Stitching/ScrollStripVoter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace vorn {

namespace {

constexpr int enoughRows = 8;
constexpr double agreement = 0.75;

struct Strip {
    PixelRange samples;
    std::vector<bool> currentInformative;
    std::vector<bool> previousInformative;
    std::vector<bool> staticRows;
};

struct Tally {
    int matched = 0;
    int evaluated = 0;
    double fraction() const { return evaluated == 0 ? 0 : double(matched) / double(evaluated); }
};

bool informative(const LumaPlane& plane, int row, PixelRange samples) {
    if (samples.isEmpty()) return false;
    const std::uint8_t* values = plane.sampleRow(row);
    const auto [low, high] =
        std::minmax_element(values + samples.lowerBound, values + samples.upperBound);
    return *high - *low > 15;
}

std::uint64_t stripHash(const LumaPlane& plane, int row, PixelRange samples) {
    const std::uint8_t* values = plane.sampleRow(row);
    std::uint64_t hash = 14695981039346656037ULL;
    for (auto k = samples.lowerBound; k < samples.upperBound; ++k)
        hash = (hash ^ values[k]) * 1099511628211ULL;
    return hash;
}

// The working state of one vote: the strips and one memo of tallies per strip.
class Election {
public:
    Election(const RowComparator& comparator, const std::vector<bool>& staticRows,
             int minimumOverlapRows)
        : m_comparator(comparator), m_staticRows(staticRows),
          m_minimumOverlapRows(minimumOverlapRows), m_height(comparator.current().height()) {
        const PixelRange active = comparator.active();
        const auto w = active.count();
        const auto n = w >= 8 ? std::min<std::int64_t>(w / 8, 8) : 1;
        for (std::int64_t k = 0; k < n; ++k) {
            Strip strip;
            strip.samples = {active.lowerBound + k * w / n, active.lowerBound + (k + 1) * w / n};
            for (int r = 0; r < m_height; ++r) {
                strip.currentInformative.push_back(
                    informative(comparator.current(), r, strip.samples));
                strip.previousInformative.push_back(
                    informative(comparator.previous(), r, strip.samples));
                strip.staticRows.push_back(comparator.matches(r, r, strip.samples).value_or(true));
            }
            m_strips.push_back(std::move(strip));
        }
        m_memos.resize(m_strips.size());
    }

    std::size_t stripCount() const { return m_strips.size(); }
    const Strip& strip(std::size_t s) const { return m_strips[s]; }

    std::vector<int> hashVotes(const Strip& strip, int maxOffset) const {
        std::unordered_map<std::uint64_t, std::vector<int>> previousRows;
        for (int q = 0; q < m_height; ++q)
            if (strip.previousInformative[std::size_t(q)] && !strip.staticRows[std::size_t(q)])
                previousRows[stripHash(m_comparator.previous(), q, strip.samples)].push_back(q);
        std::map<int, int> votes;
        for (int r = 0; r < m_height; ++r) {
            if (!strip.currentInformative[std::size_t(r)] || strip.staticRows[std::size_t(r)])
                continue;
            const auto found =
                previousRows.find(stripHash(m_comparator.current(), r, strip.samples));
            // Hashes shared by many rows are repeated patterns and prove nothing.
            if (found == previousRows.end() || found->second.size() > 8) continue;
            for (const int q : found->second) {
                const int d = q - r;
                if (d != 0 && std::abs(d) <= maxOffset) ++votes[d];
            }
        }
        std::vector<std::pair<int, int>> ranked(votes.begin(), votes.end());
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            if (a.second != b.second) return a.second > b.second;
            return std::abs(a.first) < std::abs(b.first);
        });
        std::vector<int> out;
        for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) out.push_back(ranked[i].first);
        return out;
    }

    const Tally& tally(std::size_t s, int offset) {
        auto& memo = m_memos[s];
        if (const auto found = memo.find(offset); found != memo.end()) return found->second;
        return memo.emplace(offset, compare(s, offset, nullptr)).first->second;
    }

    // The strip's comparison at an offset with its edge bands left out; collects the current
    // rows evaluated when asked.
    Tally compare(std::size_t s, int offset, std::set<int>* rows) const {
        const Strip& strip = m_strips[s];
        const auto [currentBand, previousBand] = edgeBands(strip, offset);
        Tally out;
        for (int j = 0; j < m_height; ++j) {
            const int p = j + offset;
            if (strip.staticRows[std::size_t(j)] || p < 0 || p >= m_height ||
                strip.staticRows[std::size_t(p)])
                continue;
            if (!strip.currentInformative[std::size_t(j)] &&
                !strip.previousInformative[std::size_t(p)])
                continue;
            if (currentBand[std::size_t(j)] || previousBand[std::size_t(p)]) continue;
            const auto match = m_comparator.matches(j, p, strip.samples);
            if (!match) continue;
            ++out.evaluated;
            if (*match) ++out.matched;
            if (rows) rows->insert(j);
        }
        return out;
    }

    Tally stillTally(std::size_t s) const {
        const Strip& strip = m_strips[s];
        Tally out;
        for (int k = 0; k < m_height; ++k) {
            if (m_staticRows[std::size_t(k)]) continue;
            if (!strip.currentInformative[std::size_t(k)] &&
                !strip.previousInformative[std::size_t(k)])
                continue;
            const auto match = m_comparator.matches(k, k, strip.samples);
            if (!match) continue;
            ++out.evaluated;
            if (*match) ++out.matched;
        }
        return out;
    }

private:
    // The unmatched informative rows at the top of the current frame and at the bottom of the
    // previous one, up to the first matching row and at most 30 % of the height: rows that
    // scrolled in or out and have no partner at this offset.
    std::pair<std::vector<bool>, std::vector<bool>> edgeBands(const Strip& strip,
                                                              int offset) const {
        const int band = static_cast<int>(std::floor(0.3 * m_height));
        std::vector<bool> current(std::size_t(m_height), false);
        std::vector<bool> previous(std::size_t(m_height), false);
        const auto inside = [this](int row) { return row >= 0 && row < m_height; };
        for (int i = 0; i < band; ++i) {
            if (strip.staticRows[std::size_t(i)]) continue;
            const int p = offset + i;
            if (inside(p) && m_comparator.matches(i, p, strip.samples) == true) break;
            if (strip.currentInformative[std::size_t(i)] ||
                (inside(p) && strip.previousInformative[std::size_t(p)]))
                current[std::size_t(i)] = true;
        }
        for (int q = m_height - 1; q >= std::max(0, m_height - band); --q) {
            if (strip.staticRows[std::size_t(q)]) continue;
            const int d = q - offset;
            if (inside(d) && m_comparator.matches(d, q, strip.samples) == true) break;
            if (strip.previousInformative[std::size_t(q)] ||
                (inside(d) && strip.currentInformative[std::size_t(d)]))
                previous[std::size_t(q)] = true;
        }
        return {std::move(current), std::move(previous)};
    }

    const RowComparator& m_comparator;
    const std::vector<bool>& m_staticRows;
    int m_minimumOverlapRows;
    int m_height;
    std::vector<Strip> m_strips;
    std::vector<std::map<int, Tally>> m_memos;
};

int distanceTo(std::optional<int> expected, int offset) {
    return expected ? std::abs(*expected - offset) : 0;
}

} // namespace

ScrollStripVoter::ScrollStripVoter(const RowComparator& comparator, std::vector<bool> staticRows,
                                   int minimumOverlapRows)
    : m_comparator(comparator), m_staticRows(std::move(staticRows)),
      m_minimumOverlapRows(minimumOverlapRows) {}

ScrollStripVoter::Verdict ScrollStripVoter::vote(const std::set<int>& given,
                                                 std::optional<int> expected, int maxOffset) const {
    Election election(m_comparator, m_staticRows, m_minimumOverlapRows);
    const auto valid = [maxOffset](int o) { return o != 0 && std::abs(o) <= maxOffset; };
    std::set<int> candidates;
    for (const int o : given)
        if (valid(o)) candidates.insert(o);
    if (expected)
        for (int o = *expected - 2; o <= *expected + 2; ++o)
            if (valid(o)) candidates.insert(o);
    for (std::size_t s = 0; s < election.stripCount(); ++s)
        for (const int p : election.hashVotes(election.strip(s), maxOffset))
            for (int o = p - 1; o <= p + 1; ++o)
                if (valid(o)) candidates.insert(o);

    const auto bestOverall = [&]() -> std::pair<std::optional<int>, std::optional<double>> {
        std::optional<int> best;
        Tally bestTotal;
        for (const int o : candidates) {
            Tally total;
            for (std::size_t s = 0; s < election.stripCount(); ++s) {
                const Tally& t = election.tally(s, o);
                if (t.evaluated >= enoughRows) {
                    total.matched += t.matched;
                    total.evaluated += t.evaluated;
                }
            }
            if (total.evaluated == 0) continue;
            if (!best || total.fraction() > bestTotal.fraction() ||
                (total.fraction() == bestTotal.fraction() &&
                 total.evaluated > bestTotal.evaluated)) {
                best = o;
                bestTotal = total;
            }
        }
        if (!best) return {};
        return {best, bestTotal.fraction()};
    };
    const auto verdict = [&](Verdict::Kind kind) {
        const auto [offset, score] = bestOverall();
        return Verdict{kind, offset, score, 0};
    };

    // One vote per strip: an offset, 0 for still, or none.
    std::vector<std::optional<int>> votes(election.stripCount());
    int withEvidence = 0;
    for (std::size_t s = 0; s < election.stripCount(); ++s) {
        const Tally still = election.stillTally(s);
        const bool stillCounts = still.evaluated >= enoughRows;
        const double stillFraction = stillCounts ? still.fraction() : 0;
        std::optional<int> best;
        Tally bestTally;
        for (const int o : candidates) {
            const Tally& t = election.tally(s, o);
            if (t.evaluated < enoughRows) continue;
            const bool better = [&] {
                if (!best) return true;
                if (t.fraction() != bestTally.fraction())
                    return t.fraction() > bestTally.fraction();
                if (t.evaluated != bestTally.evaluated) return t.evaluated > bestTally.evaluated;
                if (distanceTo(expected, o) != distanceTo(expected, *best))
                    return distanceTo(expected, o) < distanceTo(expected, *best);
                return std::abs(o) < std::abs(*best);
            }();
            if (better) {
                best = o;
                bestTally = t;
            }
        }
        if (stillCounts || best) ++withEvidence;
        if (best && bestTally.fraction() >= agreement &&
            (!stillCounts || bestTally.fraction() > stillFraction))
            votes[s] = best;
        else if (stillCounts && stillFraction >= agreement)
            votes[s] = 0;
    }

    int cast = 0, stillVotes = 0;
    std::vector<int> moving;
    for (const auto& v : votes) {
        if (!v) continue;
        ++cast;
        if (*v == 0)
            ++stillVotes;
        else
            moving.push_back(*v);
    }
    std::sort(moving.begin(), moving.end());
    std::vector<std::vector<int>> clusters;
    for (const int v : moving) {
        if (clusters.empty() || v > clusters.back().back() + 2)
            clusters.push_back({v});
        else
            clusters.back().push_back(v);
    }
    const auto nearest = [&](const std::vector<int>& cluster) {
        int out = distanceTo(expected, cluster.front());
        for (const int v : cluster) out = std::min(out, distanceTo(expected, v));
        return out;
    };
    const std::vector<int>* winner = clusters.empty() ? nullptr : &clusters.front();
    for (std::size_t i = 1; i < clusters.size(); ++i) {
        const auto& c = clusters[i];
        if (c.size() > winner->size() ||
            (c.size() == winner->size() && (expected && nearest(c) != nearest(*winner)
                                                ? nearest(c) < nearest(*winner)
                                                : std::abs(c.front()) < std::abs(winner->front()))))
            winner = &c;
    }
    const int winnerVotes = winner ? static_cast<int>(winner->size()) : 0;
    if (!winner || stillVotes >= winnerVotes)
        return verdict(stillVotes > 0 && 2 * stillVotes >= withEvidence ? Verdict::Kind::still
                                                                        : Verdict::Kind::undecided);
    const int quorum = election.stripCount() >= 2 ? 2 : 1;
    if (winnerVotes < quorum || 2 * winnerVotes < cast) return verdict(Verdict::Kind::undecided);

    std::vector<std::size_t> voters;
    for (std::size_t s = 0; s < votes.size(); ++s)
        if (votes[s] && *votes[s] >= winner->front() && *votes[s] <= winner->back())
            voters.push_back(s);
    std::optional<int> chosen;
    Tally chosenTotal;
    for (int o = winner->front() - 2; o <= winner->back() + 2; ++o) {
        if (!valid(o)) continue;
        Tally total;
        for (const std::size_t s : voters) {
            const Tally& t = election.tally(s, o);
            total.matched += t.matched;
            total.evaluated += t.evaluated;
        }
        const bool better = [&] {
            if (!chosen) return true;
            if (total.fraction() != chosenTotal.fraction())
                return total.fraction() > chosenTotal.fraction();
            if (total.evaluated != chosenTotal.evaluated)
                return total.evaluated > chosenTotal.evaluated;
            return distanceTo(expected, o) < distanceTo(expected, *chosen);
        }();
        if (better) {
            chosen = o;
            chosenTotal = total;
        }
    }
    if (!chosen) return verdict(Verdict::Kind::undecided);

    Tally check;
    std::set<int> rows;
    for (const std::size_t s : voters) {
        const Tally t = election.compare(s, *chosen, &rows);
        check.matched += t.matched;
        check.evaluated += t.evaluated;
    }
    const int distinct = static_cast<int>(rows.size());
    if (check.fraction() >= agreement && distinct >= std::max(16, 2 * m_minimumOverlapRows))
        return {Verdict::Kind::offset, chosen, check.fraction(), distinct};
    return {Verdict::Kind::undecided, chosen, check.fraction(), 0};
}

} // namespace vorn
