// ZScriptedDialogHandler.h
//
// A dialog handler for tests of code that asks the user: answers text entries and questions from
// queues (an empty queue cancels or says no) and records every message, question and
// default.
//
//   ZScriptedDialogHandler dialogs;               // installed for the scope
//   dialogs.texts.push_back("new");
//   tree->CreateDirectory();
//   EXPECT_TRUE(dialogs.errors.empty());
#pragma once

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/ui/ZDialogHandler.h"

#include <deque>
#include <string>
#include <vector>

class ZScriptedDialogHandler : public ZDialogHandler {
public:
  ZScriptedDialogHandler() : previous_(Install(this)) {}
  ~ZScriptedDialogHandler() override { Install(previous_); }

  bool Edit(ZControl*, const ZString& prompt, ZString& text, bool) override {
    prompts.push_back(Utf8Of(prompt));
    initialTexts.push_back(Utf8Of(text));
    if (texts.empty()) return false;
    text = ZStringOfUtf8(texts.front());
    texts.pop_front();
    return true;
  }
  bool AskQuestion(ZControl*, const ZString& text, const ZString& caption, bool defaultYes) override {
    questions.push_back(Utf8Of(text));
    questionCaptions.push_back(Utf8Of(caption));
    questionDefaults.push_back(defaultYes);
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  void ShowError(ZControl*, const ZString& text, const ZString&) override { errors.push_back(Utf8Of(text)); }
  void ShowInformation(ZControl*, const ZString& text, const ZString&) override {
    informations.push_back(Utf8Of(text));
  }

  std::deque<std::string> texts;
  std::deque<bool> answers;
  std::vector<std::string> prompts, initialTexts, questions, questionCaptions, errors, informations;
  std::vector<bool> questionDefaults;

private:
  ZDialogHandler* previous_;
};
