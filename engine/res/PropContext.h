#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Shared state of one prefab/scene build: the file name and the references to resolve.
struct PropContext {
    std::string file;
    struct Resolver {
        std::string what;  // "Node/Component.field" for error messages
        std::string path;  // relative to the built root ("" = the root)
        std::function<bool(Node*)> apply;
    };
    std::vector<Resolver> resolvers;
};

}  // namespace engine
