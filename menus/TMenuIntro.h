#pragma once
// The intro slides, the first screen of a run. For now the screen shows its layout and acts through its buttons'
// own descriptions.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuIntro : public TMenuBase {
public:
    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
