#include "services/PathHelper.h"

#include "engine/platform/Files.h"

namespace {
struct CachePaths {
    std::string root;
    std::string data;
    std::string remoteConfig;
};

// Made on first use, so a data directory set at start-up is the one taken.
const CachePaths& paths()
{
    static const CachePaths fixed = [] {
        CachePaths p;
        p.root = Files::dataDir().string();
        p.data = Files::combine(p.root, PathHelper::CACHE_FOLDER_NAME);
        p.remoteConfig = Files::combine(p.data, PathHelper::REMOTE_CONFIG_FILE_NAME);
        return p;
    }();
    return fixed;
}
} // namespace

const std::string& PathHelper::CACHE_ROOT_DIRECTORY()
{
    return paths().root;
}

const std::string& PathHelper::CACHE_DATA_DIRECTORY()
{
    return paths().data;
}

const std::string& PathHelper::CACHE_REMOTE_CONFIG_FILE()
{
    return paths().remoteConfig;
}
