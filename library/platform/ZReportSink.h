// ZReportSink.h
//
// Where the framework sends texts that nobody is there to read: the catch-all handlers'
// "SYSTEM EXCEPTION! ..." reports and warnings that would be modal boxes on a desktop.
// The default sink writes a line to standard error; tests install a recorder. Nothing
// ever blocks waiting for a user.
#pragma once

#include <string>
#include <string_view>

class ZReportSink {
public:
  virtual ~ZReportSink() = default;
  virtual void Report(std::u16string_view text) = 0;

  // Hands the text to the current sink. May do console I/O: not for the audio thread's
  // normal path (catch-all handlers only).
  static void Send(std::u16string_view text);
  // Installs `sink` (null restores the standard-error sink) and returns the previous one.
  static ZReportSink* Install(ZReportSink* sink);
};
