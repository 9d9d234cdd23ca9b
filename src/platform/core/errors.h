#pragma once
// Errors the engine raises. Using a node or component that is not there is always a clear exception,
// never undefined behaviour; the frame loop catches what leaves a hook and logs it.
#include <stdexcept>
#include <string>

namespace engine {

// A null handle, or a handle whose node has been destroyed, was dereferenced.
class MissingNodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// require<T>() on a node without such a component.
class MissingComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A resource path holds an asset, but of another kind than the one asked for.
class AssetTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An asset file exists but cannot be read or parsed (bad JSON, broken header, ...).
class AssetFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A scene that does not exist, or a scene file that cannot be built.
class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A script class name that no registration knows, or a method / field name a class does not have.
class ScriptRegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
