#pragma once
// What the benchmarks share: a stopwatch and the best time of each run, kept
// by name so the summary can compare runs after Google Benchmark's table.

#include <chrono>
#include <map>
#include <string>

struct Cronometro {
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
    double segundos() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
};

inline std::map<std::string, double> gSegundos;  // best time per run, by name

inline void Anota(const std::string& nombre, double s) {
    auto it = gSegundos.find(nombre);
    if (it == gSegundos.end() || s < it->second) gSegundos[nombre] = s;
}
