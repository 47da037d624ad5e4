#pragma once
#include <functional>
#include <string>
#include <vector>

class World;

// Scenes are builder functions registered by name and build index.
class SceneManager
{
public:
    using Builder = std::function<void(World&)>;

    static void Register(const std::string& _Name, int _BuildIndex, Builder _Build);
    // The load takes effect at the end of the frame. Unknown names log an error and change nothing.
    static void LoadScene(const std::string& _Name);
    static void LoadScene(int _BuildIndex);
    static int sceneCount();
    static std::string activeSceneName();

    static bool Has(const std::string& _Name);
    static const Builder* Find(const std::string& _Name, int* _BuildIndex = nullptr);
    static std::string NameOf(int _BuildIndex);
    static std::vector<std::string> Names();
};
