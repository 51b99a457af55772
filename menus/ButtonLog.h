#pragma once
// Info lines in log.txt for the buttons of screens whose own actions are not written
// yet: "click <name>", "check <name> <0|1>", "slide <name> <value with two decimals>".

#include <memory>

namespace Engine {
class TButton;
}

void LogButtonClick(const std::shared_ptr<Engine::TButton>& button);
void LogButtonCheck(const std::shared_ptr<Engine::TButton>& button);
void LogButtonSlide(const std::shared_ptr<Engine::TButton>& button);
