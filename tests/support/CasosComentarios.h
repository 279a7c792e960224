#pragma once
// Where a MySQL "--" comment starts, as a table. The server takes "--" as a
// comment only when a blank or a control character (or the end of the text)
// follows the dashes; "--x" is two minus signs. The program's statement count
// and ejecuta.php (reading a batch, tests/sync) and the shop connection's
// one-statement check (tests/platform) read every row alike: after the
// statement "SELECT 1 " each row's text either opens a comment that runs to
// its line's end, or does not.

#include <QString>
#include <vector>

struct CasoComentario {
    const char* porque;
    QString texto;  // what follows "SELECT 1 "
    bool comentario;
};

inline std::vector<CasoComentario> CasosComentarios() {
    return {
        {"a blank after the dashes", QStringLiteral("-- x"), true},
        {"a tab after the dashes", QStringLiteral("--\tx"), true},
        {"a control character after the dashes", QStringLiteral("--\x01x"), true},
        {"no blank: two minus signs", QStringLiteral("--x"), false},
        {"a no-break space is no blank to the server", QStringLiteral("--\u00A0x"), false},
        {"a hash needs nothing after it", QStringLiteral("#x"), true},
        {"one dash is a minus sign", QStringLiteral("- x"), false},
    };
}
