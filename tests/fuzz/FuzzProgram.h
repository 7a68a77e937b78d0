// The whole program for the fuzz targets that drive it: started once per process on the offscreen
// platform, and given each input as a song file on disk, opened through File > Open as a person
// would. Boxes are answered by the harness's scripted responder.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzTarget.h"
#include "GuiSongs.h"

namespace fuzzprogram {

inline Program& TheProgram() {
    static Program* program = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "palimar-fuzz";
        static char* argv[] = {arg0, nullptr};
        new QApplication(argc, argv);  // lives for the process, as the program does
        return new Program;
    }();
    return *program;
}

// A path of this process's own in the temporary folder.
inline std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("palimar-fuzz-" + std::to_string(::getpid()) + "-" + name + ".mid")).string();
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
    FUZZ_CHECK(std::fclose(f) == 0);
}

// A refused song shows one box of its own: the reader's message or the division's, captioned
// "MF Error", or "Unable to open file" captioned "File Error".
inline bool LoadRefused(const Program& p) {
    for (const TMessageBoxRequest& box : p.responder.boxes)
        if (box.caption == "MF Error" || box.caption == "File Error")
            return true;
    return false;
}

}  // namespace fuzzprogram
