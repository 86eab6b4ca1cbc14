#include "VornRender/RenderLayerErrors.hpp"

#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/Text/TextError.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace vorn {
namespace {

struct Case {
    const char* layer;
    std::function<void()> fail;
};

const Case layerFailures[] = {
    {"graphics", [] { throw platform::GraphicsError("cannot draw into rgb24"); }},
    {"text", [] { throw platform::TextError("cannot load the font configuration fonts.conf"); }},
    {"colour", [] { throw platform::ColorError("could not build the sRGB profile"); }},
    {"anything else", [] { throw std::logic_error("bug"); }},
};

TEST(RenderLayerErrorsTest, MapsEveryLayerFailureToAnInternalErrorWithItsText) {
    for (const auto& c : layerFailures) {
        SCOPED_TRACE(c.layer);
        try {
            c.fail();
        } catch (const std::exception& failure) {
            const VornError error = RenderLayerErrors::mapped(failure);
            EXPECT_EQ(error.code(), VornError::Code::internalError);
            EXPECT_EQ(error.message(), failure.what());
        }
        // An entry point reports the same error.
        try {
            RenderLayerErrors::translating([&] {
                c.fail();
                return 0;
            });
            ADD_FAILURE() << "no error";
        } catch (const VornError& error) {
            EXPECT_EQ(error.code(), VornError::Code::internalError);
        }
    }
    const auto own = VornError::invalidArgument("maxDimension must be positive");
    EXPECT_EQ(RenderLayerErrors::mapped(own), own);
}

TEST(RenderLayerErrorsTest, NamesAnUnmadeDrawingInTheCallersWords) {
    const auto ownWords = VornError::internalError("could not allocate a 10x10 bitmap");
    const Case cases[] = {
        {"graphics", [] { throw platform::GraphicsError("no memory for a surface"); }},
        {"memory", [] { throw std::bad_alloc(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        try {
            RenderLayerErrors::orThrow(ownWords, c.fail);
            ADD_FAILURE() << "no error";
        } catch (const VornError& error) {
            EXPECT_EQ(error, ownWords);
        }
    }
    EXPECT_EQ(RenderLayerErrors::orThrow(ownWords, [] { return 2; }), 2);
    EXPECT_THROW(RenderLayerErrors::orThrow(ownWords, [] { throw platform::TextError("x"); }),
                 platform::TextError);
}

TEST(RenderLayerErrorsTest, AnUnmadeDrawingCanBeNone) {
    EXPECT_EQ(RenderLayerErrors::orNone([] { return 2; }), 2);
    EXPECT_EQ(RenderLayerErrors::orNone([]() -> int { throw platform::GraphicsError("bad size"); }),
              std::nullopt);
    EXPECT_THROW(RenderLayerErrors::orNone([]() -> int { throw std::bad_alloc(); }),
                 std::bad_alloc);
}

} // namespace
} // namespace vorn
