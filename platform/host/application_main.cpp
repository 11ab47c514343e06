// The host's UIApplicationMain: the app's whole life on Linux, with the scripted channel as the
// web app, the user and the system.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/fatal.h"
#include "platform/host/channel/channel.h"
#include "platform/host/channel/writer.h"
#include "platform/host/main_queue.h"
#include "platform/host/runtime.h"
#include "platform/host/shared_application.h"
#include "platform/runtime.h"
#include "platform/uikit.h"

#ifndef APP_SHELL_DEMO_SESSION
// Has to be a string literal, because the usage text joins it in at compile time. A relative path
// is looked up from the working directory.
#define APP_SHELL_DEMO_SESSION "examples/demo.jsonl"
#endif

namespace {

constexpr const char* usage =
    "usage: app [--web-app FILE]\n"
    "\n"
    "Runs the app shell with a scripted web app: FILE holds one JSON object a line (the web\n"
    "app's plugin calls, what the user and the system do); \"-\" reads standard input. Without\n"
    "--web-app the bundled demo session runs:\n"
    "  " APP_SHELL_DEMO_SESSION
    "\n"
    "The app's answers, one JSON object a line, go to standard output; calls still unanswered\n"
    "when the script ends are listed on standard error.\n"
    "\n"
    "Exit status: 0; 2 for unusable arguments; 3 when standard output could not take the\n"
    "answers.\n";

[[noreturn]] void unusable(const std::string& message) {
  std::cerr << "app: " << message << "\n\n" << usage;
  std::exit(2);
}

constexpr int kOutputFailed = 3;

[[noreturn]] void outputFailed(const std::string& reason) {
  std::cerr << "app: standard output could not take the answers: " << reason << "\n";
  std::exit(kOutputFailed);
}

// A standard stream that was closed is opened on /dev/null for reading, so that no file or socket
// the session opens later takes its number: the answers would go there. Writing to it fails, and
// that failure is reported like any other.
void holdClosedStandardStreams() {
  // Goes upwards because open returns the lowest free number: with 0 and 1 both closed, the first
  // pass fills 0, so the second open gets 1.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = ::open("/dev/null", O_RDONLY);
      if (opened >= 0 && opened != fd) {
        ::close(opened);  // a lower number was free after all; nothing to hold
      }
    }
  }
}

// Gives nullptr as soon as one link is absent: no window scene, no key window, another kind of
// root controller, or a bridge that is not the host's runtime.
std::shared_ptr<host::Runtime> bridgeOf(const std::shared_ptr<UIScene>& scene) {
  auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(scene);
  auto window = windowScene ? windowScene->keyWindow() : nullptr;
  auto controller = window ? std::dynamic_pointer_cast<BridgeViewController>(window->rootViewController()) : nullptr;
  return controller ? std::dynamic_pointer_cast<host::Runtime>(controller->bridge()) : nullptr;
}

}  // namespace

// Runs the session in a fixed order: arguments, script file, launch, scene connection, script,
// termination. Returns only with 0; the other outcomes leave through exit or fatalError on the
// way.
int UIApplicationMain(int argc, char* argv[], std::optional<std::string> principalClassName,
                      std::optional<std::string> delegateClassName) {
  // Has to come before the script is opened: with standard output closed, that file could
  // otherwise get descriptor 1.
  holdClosedStandardStreams();
  std::string script = APP_SHELL_DEMO_SESSION;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      // Cleared so that a value found after the flush comes from this write and not from an
      // earlier call; if it is still 0, the general text is used.
      errno = 0;
      std::cout << usage << std::flush;
      if (!std::cout) {
        outputFailed(errno != 0 ? std::strerror(errno) : "the stream failed");
      }
      std::exit(0);
    }
    // Takes the next argument as it is, even one that begins with a dash; when the option is
    // repeated, the last FILE wins.
    if (argument == "--web-app") {
      if (i + 1 >= argc) {
        unusable("--web-app needs a FILE");
      }
      script = argv[++i];
    } else {
      unusable("unknown argument \"" + argument + "\"");
    }
  }
  std::ifstream file;
  std::filesystem::path scriptDirectory = std::filesystem::current_path();
  if (script != "-") {
    file.open(script, std::ios::binary);
    // Opening a directory for reading can succeed on Linux and fail only at the first read, so it
    // is ruled out separately.
    if (!file || std::filesystem::is_directory(script)) {
      unusable("cannot read the web app \"" + script + "\"");
    }
    // Made absolute first, because the parent of a bare "demo.jsonl" would be an empty path; this
    // way it is the working directory.
    scriptDirectory = std::filesystem::absolute(script).parent_path();
  }
  std::istream& input = script == "-" ? std::cin : file;

  if (principalClassName && *principalClassName != "UIApplication") {
    fatalError("no application class \"" + *principalClassName + "\"");
  }
  // A missing name, an unknown class, a class without a maker and an object that is no application
  // delegate all end as a null delegate, which stops the program below.
  Class delegateClass = delegateClassName ? objc::classNamed(*delegateClassName) : nullptr;
  auto delegate = delegateClass && delegateClass->make
                      ? std::dynamic_pointer_cast<UIApplicationDelegate>(delegateClass->make())
                      : nullptr;
  if (!delegate) {
    fatalError("no application delegate class \"" + delegateClassName.value_or("") + "\"");
  }

  // Made before the launch, so that the scene's connection is written like every later line.
  host::ChannelWriter writer;

  auto application = std::make_shared<host::HostApplication>();
  application->setDelegate(delegate);
  host::setSharedApplication(application);
  delegate->applicationDidFinishLaunchingWithOptions(application, nullptr);

  // The one window scene of the session, as UIKit connects it.
  auto session = std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication, "session-1");
  auto options = std::make_shared<UISceneConnectionOptions>();
  auto configuration = delegate->applicationConfigurationForConnectingSceneSessionOptions(application, session, options);
  Class sceneDelegateClass = configuration ? configuration->delegateClass() : nullptr;
  auto sceneDelegate = sceneDelegateClass && sceneDelegateClass->make
                           ? std::dynamic_pointer_cast<UISceneDelegate>(sceneDelegateClass->make())
                           : nullptr;
  auto scene = std::make_shared<UIWindowScene>(session);
  scene->setDelegate(sceneDelegate);
  application->addConnectedScene(scene);
  // Without a scene delegate the scene gets no window here, and the channel below starts with a
  // null runtime.
  if (sceneDelegate) {
    sceneDelegate->sceneWillConnectToSessionOptions(scene, session, options);
  }
  // Work queued while the scene connected runs before the first line of the script is read.
  host::drainMainQueue();

  {
    // The bridge is looked up only now because the scene delegate creates the window during the
    // connection. The inner block destroys the channel before the application is told of its end,
    // while the writer outlives both.
    host::Channel channel({scene, bridgeOf(scene), scriptDirectory}, writer);
    channel.run(input);
    if (auto runtime = channel.context().runtime) {
      for (const auto& id : runtime->unansweredCalls()) {
        std::cerr << "app: call " << id.dump() << " was never answered\n";
      }
    }
  }

  delegate->applicationWillTerminate(application);
  host::drainMainQueue();
  host::setSharedApplication(nullptr);
  // Asked last, after the final drain, so that a failed write at any point of the session still
  // turns the exit status into 3.
  if (auto failure = writer.failure()) {
    outputFailed(*failure);
  }
  return 0;
}
