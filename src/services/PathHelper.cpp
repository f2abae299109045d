#include "services/PathHelper.h"

#include "engine/core/Context.h"
#include "engine/platform/Files.h"

namespace {
/// The run's paths, made on its first use, so a data directory set at start-up is the one taken.
struct CachePaths {
    CachePaths()
        : root(Files::dataDir().string()), data(Files::combine(root, PathHelper::CACHE_FOLDER_NAME)),
          remoteConfig(Files::combine(data, PathHelper::REMOTE_CONFIG_FILE_NAME))
    {
    }
    std::string root;
    std::string data;
    std::string remoteConfig;
};

const CachePaths& paths()
{
    return Context::current().get<CachePaths>();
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
