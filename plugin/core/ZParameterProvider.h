// ZParameterProvider.h
//
// An object that lists parameters of its own in a plug-in's parameter table without
// being one of the plug-in's parameter groups (shape blocks, modulators). A plug-in keeps
// two lists of providers and asks each, in order, when it builds its table; the plug-in
// then puts a prefix in front of the names a provider added.
//
//   class Shape : public ZParameterProvider {
//     void AddParameters(ZAudioPluginBase& plugin) override { plugin.AddParameter(&amount, "Shape"); }
//   };
//   plugin.ParameterProviders(0).Append(&shape);
//
// Runs on the thread that builds the table, under the table lock; may allocate.
#pragma once

class ZAudioPluginBase;

class ZParameterProvider {
public:
  virtual ~ZParameterProvider() = default;

  // Adds the provider's parameters to the plug-in's table; nothing here.
  virtual void AddParameters(ZAudioPluginBase& plugin) { (void)plugin; }
};
