#pragma once

// One suite for what every plain value type promises: equality that tells values apart,
// hashing that agrees with it, and copies and moves that keep the value. A type joins with a
// struct of samples beside its other tests:
//
//     struct StrokeSamples {
//         using Value = Stroke;
//         static std::vector<Stroke> distinct();              // pairwise unequal
//         static std::vector<std::pair<Stroke, Stroke>> alike(); // optional: equal, built apart
//     };
//     INSTANTIATE_TYPED_TEST_SUITE_P(Stroke, ValueSemanticsTest, StrokeSamples);
//
// Samples that each change one field of the first show a field left out of == or the hash.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

// In namespace vorn itself, not vorn::test: the gtest macros name the suite unqualified, so a
// test file's own namespace must find it.
namespace vorn {

template <class Samples>
class ValueSemanticsTest : public ::testing::Test {
protected:
    using Value = typename Samples::Value;

    static std::vector<std::pair<Value, Value>> alike() {
        if constexpr (requires { Samples::alike(); })
            return Samples::alike();
        else
            return {};
    }
    static std::size_t hashOf(const Value& value) { return std::hash<Value>{}(value); }
};

TYPED_TEST_SUITE_P(ValueSemanticsTest);

TYPED_TEST_P(ValueSemanticsTest, EachSampleEqualsOnlyItself) {
    const auto samples = TypeParam::distinct();
    ASSERT_GE(samples.size(), 2U);
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (std::size_t j = 0; j < samples.size(); ++j) {
            SCOPED_TRACE(::testing::Message() << "samples " << i << " and " << j);
            EXPECT_EQ(samples[i] == samples[j], i == j);
            EXPECT_EQ(samples[i] != samples[j], i != j);
        }
}

TYPED_TEST_P(ValueSemanticsTest, EqualValuesHashAlike) {
    auto pairs = this->alike();
    for (const auto& sample : TypeParam::distinct()) pairs.emplace_back(sample, sample);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "pair " << i);
        const auto& [a, b] = pairs[i];
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a != b);
        EXPECT_EQ(this->hashOf(a), this->hashOf(b));
    }
}

TYPED_TEST_P(ValueSemanticsTest, DistinctSamplesHashApart) {
    const auto samples = TypeParam::distinct();
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (std::size_t j = i + 1; j < samples.size(); ++j)
            EXPECT_NE(this->hashOf(samples[i]), this->hashOf(samples[j]))
                << "samples " << i << " and " << j;
    // A hashed set, which needs both to agree, keeps each sample once.
    std::unordered_set<typename TypeParam::Value> set(samples.begin(), samples.end());
    set.insert(samples.begin(), samples.end());
    EXPECT_EQ(set.size(), samples.size());
}

TYPED_TEST_P(ValueSemanticsTest, CopiesAndMovesKeepTheValue) {
    const auto samples = TypeParam::distinct();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "sample " << i);
        const auto& value = samples[i];
        const auto& other = samples[(i + 1) % samples.size()];
        auto copy(value);
        EXPECT_TRUE(copy == value);
        auto assigned = other;
        assigned = value;
        EXPECT_TRUE(assigned == value);
        auto moved(std::move(copy));
        EXPECT_TRUE(moved == value);
        auto moveAssigned = other;
        moveAssigned = std::move(moved);
        EXPECT_TRUE(moveAssigned == value);
    }
}

REGISTER_TYPED_TEST_SUITE_P(ValueSemanticsTest, EachSampleEqualsOnlyItself, EqualValuesHashAlike,
                            DistinctSamplesHashApart, CopiesAndMovesKeepTheValue);

} // namespace vorn
