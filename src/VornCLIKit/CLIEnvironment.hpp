#pragma once

#include "Platform/Environment/Environment.hpp"

#include "VornCLIKit/AppConnecting.hpp"
#include "VornCLIKit/InterruptSignal.hpp"
#include "VornCLIKit/OutputSink.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace vorn {

// Everything one run of the tool reaches outside itself: its outputs, the terminal test, the
// way to the app, the user's folders and the variables of the moment it was built. Commands
// take all of it from here, never from the process, so tests run them against their own.
// A plain value; its shared parts may be used from any thread.
struct CLIEnvironment {
    static constexpr const char* socketVariable = "KIVVO_SOCKET";
    static constexpr const char* noLaunchVariable = "KIVVO_NO_LAUNCH";
    static constexpr const char* offlineVariable = "KIVVO_OFFLINE";
    // The tool's variables whose older names the run reports when they are in use.
    static const std::vector<std::string>& aliasedVariables();

    std::shared_ptr<OutputSink> standardOutput;
    std::shared_ptr<OutputSink> standardError;
    bool stdoutIsTTY = false;
    std::shared_ptr<AppConnecting> connector;
    std::shared_ptr<FileOpening> opener;
    std::filesystem::path executablePath;
    std::map<std::string, std::string> variables;
    std::filesystem::path homeDirectory;
    std::filesystem::path stagingDirectory; // private copies of input files; made on first use
    std::filesystem::path currentDirectory;
    int stdinFD = 0;
    int stdoutFD = 1;
    std::shared_ptr<InterruptSignal> interrupts; // none: the run does not handle Ctrl-C
    ConsentWait::Observers consentObservers;     // set by the run for its command

    // The process's own, from the environment the entry point read once; builds without
    // opening a socket or starting anything. With handlingInterrupts, Ctrl-C is handled from now
    // on (one signal object per process). argv0 stands in for the tool's path when the system
    // cannot tell it.
    static CLIEnvironment live(const platform::Environment& processEnvironment,
                               bool handlingInterrupts, const std::string& argv0 = {});

    // True for "1", "true" and "yes" in any letter case; anything else is off.
    static bool isSwitchOn(const std::string& value);

    // A path the user typed made absolute: "~" and "~/…" from the home folder (no other tilde
    // form), anything relative from the current folder; "." and ".." removed, links kept.
    // Whether it exists is not tested.
    std::filesystem::path absoluteURL(const std::string& path) const;
};

} // namespace vorn
