#pragma once
// The one optional argument of a method called by name (button clicks, delayed calls).
#include "platform/core/scene_node.h"

#include <string>
#include <variant>

namespace engine {

using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Node>;

// A call of a registered script method by name, as scene files bind it to buttons.
struct MethodCall {
    Node target;             // node whose script is called
    std::string scriptClass; // class of the script on that node ("" = the first script with the method)
    std::string method;
    MethodArg argument;
};

} // namespace engine
