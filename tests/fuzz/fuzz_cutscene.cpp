// A cutscene file (Cutscenes/*.json) and the cutscene list (Config/CutscenesManager.json).
#include "FuzzSupport.h"
#include "engagement/CutscenesManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    const std::string text(fuzz::Text(data, size));
    fuzz::ReadAndRoundTrip<CutscenesManager>(text, "Config/CutscenesManager.json");
    std::vector<CutsceneProblem> problems;
    // Stands in for the sprite lookup and gives both answers: "cat" exists, while "xcat" and an
    // empty name do not.
    auto sprites = [](const std::string& name) { return !name.empty() && name[0] != 'x'; };
    std::shared_ptr<const CutsceneSO> c = CutscenesManager::ParseCutscene(text, "Cutscenes/Fuzz.json", problems, sprites);
    // The parsed cutscene is not inspected, only the problems are; a problem's field may be empty,
    // its file and message may not.
    for (const CutsceneProblem& p : problems)
        if (p.file.empty() || p.message.empty()) fuzz::Fail("a cutscene problem names no file or reason", p.field);
    return 0;
}
