#include "VornVision/VisionCall.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/VornVisionModule.hpp"

#include <fmt/format.h>
#include <spdlog/logger.h>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace vorn::VisionCall {

namespace {

// The unqualified type name of the exception being handled, for the failure message.
std::string currentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "unknown";
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type->name();
    std::free(demangled);
    const auto templateStart = name.find('<');
    const auto lastScope = name.rfind("::", templateStart);
    if (lastScope != std::string::npos) name.erase(0, lastScope + 2);
    return name;
}

} // namespace

void rethrowFailure(const std::string& name) {
    try {
        throw;
    } catch (const platform::CancellationError&) {
        throw platform::CancellationError();
    } catch (const VornError& error) {
        if (error.code() == VornError::Code::timeout) throw;
        throw VornError::internalError(name + " failed (" + currentExceptionTypeName() + ")");
    } catch (...) {
        if (platform::isCancellation(std::current_exception())) throw platform::CancellationError();
        throw VornError::internalError(name + " failed (" + currentExceptionTypeName() + ")");
    }
}

std::string durationText(Duration duration) {
    auto number = fmt::format("{}", std::chrono::duration<double>(duration).count());
    // Shortest round-trip form, but always with a decimal point: 60 seconds reads "60.0".
    if (number.find_first_of(".en") == std::string::npos) number += ".0";
    return number + " seconds";
}

std::string timeoutMessage(const std::string& name, Duration timeout) {
    return name + " did not finish within " + durationText(timeout);
}

void logAbandoned(const std::string& name, Duration timeout) {
    static const auto logger = VornLog::logger(VornVisionModule::name);
    logger->error("{} did not finish within {}; abandoning the request", name,
                  durationText(timeout));
}

} // namespace vorn::VisionCall
