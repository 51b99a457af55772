#pragma once
// The dialog that offers expert mode. For now the screen shows its layout and acts through its buttons'
// own descriptions; Escape closes it.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuTryExpertModeDialog : public TMenuBase {
public:
    void OnKey(int key) override;

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
