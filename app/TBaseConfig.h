#pragma once
// The base of every configuration record. A record is one struct variable of a level
// file's "variables" section whose name ends in "Cfg"; its members are the element's
// attributes.

#include <memory>
#include <string>

namespace Engine {
class Variable;
}

class TBaseConfig {
public:
    virtual ~TBaseConfig() = default;
    // Reads the record's name: the "name" member without its trailing "Cfg". False
    // when the name does not end in "Cfg".
    virtual bool Load(std::shared_ptr<Engine::Variable> variable);

    std::string mName;
};
