// The receipt clipboard plugin: hands the web app the PDF document on the general pasteboard, as
// base64 text with a file name.
//
// - Its identity and one-method table are fixed texts, the same through either initialiser and
//   whatever plugin id and name the runtime passes; those go to the base class untouched.
// - pdfHolen resolves its call exactly once, on the thread that invoked it, and never rejects:
//   what it cannot find or read ends in the empty map.
// - An instance does not change after construction and keeps nothing from a call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime.h"

class BelegZwischenablagePlugin : public Plugin, public BridgedPlugin {
 public:
  BelegZwischenablagePlugin();
  BelegZwischenablagePlugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName);

  const std::string& identifier() const override { return identifier_; }
  const std::string& jsName() const override { return jsName_; }
  const std::vector<std::shared_ptr<PluginMethod>>& pluginMethods() const override { return pluginMethods_; }

  // Published as "pdfHolen". Result: {"base64", "name"} for a document found, else {}.
  void pdfHolen(std::shared_ptr<PluginCall> call);

 private:
  const std::string identifier_ = "BelegZwischenablagePlugin";
  const std::string jsName_ = "BelegZwischenablage";
  const std::vector<std::shared_ptr<PluginMethod>> pluginMethods_;
};
