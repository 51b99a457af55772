#pragma once
// The menu screen that hosts a game: a screen without a layout file of its own.

#include "app/TMenuBase.h"

class TMenuGame : public TMenuBase {
public:
    // The screen base's Init without a layout path: a game screen loads its level
    // itself, never a layout through the menu framework.
    void Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<TApplication>& app,
              const std::string& layoutPath, Recreate recreate) override;

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
