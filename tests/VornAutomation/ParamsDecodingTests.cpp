#include "VornAutomation/AutomationErrorMapping.hpp"
#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/OCRMessages.hpp"
#include "VornAutomation/UITreeMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

// What an agent reads when a request's params do not decode: the protocol's "Invalid params"
// error naming the JSON path of the fault.
template <class Params>
std::string paramsFault(const char* json) {
    const RPCNotification request("method", WireCoding::decode<JSONValue>(json));
    try {
        request.decodeParams<Params>();
    } catch (...) {
        const auto error = AutomationErrorMapping::rpcError(std::current_exception());
        EXPECT_EQ(error.code, -32602);
        return error.message;
    }
    return "decoded";
}

TEST(ParamsDecodingTest, NamesThePathOfTheFault) {
    struct Case {
        std::function<std::string()> fault;
        const char* message;
    };
    const Case cases[] = {
        {[] { return paramsFault<CaptureParams>("{}"); }, "Invalid params: missing target"},
        {[] { return paramsFault<CaptureParams>(R"({"target":3})"); },
         "Invalid params: wrong type at target"},
        {[] { return paramsFault<CaptureParams>(R"({"target":"display","saveTo":{}})"); },
         "Invalid params: missing saveTo.path"},
        {[] { return paramsFault<CaptureParams>(R"({"target":"display","include":["ax",1]})"); },
         "Invalid params: wrong type at include.1"},
        {[] { return paramsFault<ImageSource>(R"({"path":3})"); },
         "Invalid params: wrong type at path"},
        {[] {
             return paramsFault<ImageSource>(R"({"capture":{"target":"display","rect":{"x":0}}})");
         },
         "Invalid params: missing capture.rect.y"},
        {[] { return paramsFault<OCRParams>("{}"); }, "Invalid params: missing source"},
        {[] { return paramsFault<OCRParams>(R"({"source":{"path":"/a"},"level":"Fast"})"); },
         "Invalid params: level: has an unknown value \"Fast\""},
        {[] { return paramsFault<OCRParams>(R"({"source":{},"languages":"en"})"); },
         "Invalid params: wrong type at languages"},
        {[] { return paramsFault<UITreeParams>(R"({"windowID":-1})"); },
         "Invalid params: windowID: must be a whole number between 0 and 4294967295"},
        {[] { return paramsFault<UITreeParams>(R"({"processID":2147483648})"); },
         "Invalid params: processID: must be a whole number between -2147483648 and 2147483647"},
        {[] { return paramsFault<UITreeParams>(R"({"maxDepth":1.5})"); },
         "Invalid params: maxDepth: must be a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.fault(), c.message);
    }
}

TEST(ParamsDecodingTest, AbsentParamsReadAsAnEmptyObject) {
    const RPCNotification bare("method");
    EXPECT_EQ(bare.decodeParams<ImageSource>(), ImageSource{});
    EXPECT_THROW(bare.decodeParams<CaptureParams>(), VornError);
}

} // namespace
} // namespace vorn
