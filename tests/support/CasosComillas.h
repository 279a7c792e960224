#pragma once
// The quote rules of the two SQL dialects, as a table: each row a text, the
// dialect it is read in, the quoted parts that reading finds and why. The
// statement scanner (tests/core) reads every row; the shop's statement count
// and ejecuta.php (tests/sync) read the MySQL rows, each as a batch of one
// statement, and must find it whole exactly when no quoted part is left open.
// No row holds a comment or a "||" outside its quotes, so a MySQL row is one
// statement whatever its quotes say.

#include <QString>
#include <vector>

#include "core/TraduceSQL.h"

struct CitaEsperada {
    int inicio;
    int fin;
    bool nombre = false;  // a quoted name, not a text
};

struct CasoComillas {
    const char* porque;
    QString texto;
    DialectoSQL dialecto;
    std::vector<CitaEsperada> citas;
    bool abierta = false;  // the last quoted part runs to the end of the text
};

inline std::vector<CasoComillas> CasosComillas() {
    using D = DialectoSQL;
    return {
        {"no quoted part", "SELECT 1", D::Access, {}},
        {"two texts", "a='x' AND b='yy'", D::Access, {{2, 5}, {12, 16}}},
        {"a doubled quote stays inside the text", "'a''b' c", D::Access, {{0, 6}}},
        {"double quotes make a text too, a single quote inside is data",
         "a=\"it's\" b",
         D::Access,
         {{2, 8}}},
        {"a backslash is a plain character: a folder ends its text",
         "r='C:\\' AND p='x'",
         D::Access,
         {{2, 7}, {14, 17}}},
        {"a [name] is quoted: a quote inside it opens no text",
         "[it's] = 'x'",
         D::Access,
         {{0, 6, true}, {9, 12}}},
        {"a bracket inside a text is data", "'[a' b", D::Access, {{0, 4}}},
        {"an unclosed text runs to the end", "x 'abc", D::Access, {{2, 6}}, true},
        {"an unclosed [name] runs to the end, quotes and all",
         "[ab 'c'",
         D::Access,
         {{0, 7, true}},
         true},
        {"a backquote quotes nothing", "`a'b` 'c'", D::Access, {{2, 7}, {8, 9}}, true},
        {"the same text as in MySQL: the backslash is data, the second text is whole",
         "SELECT 'C:\\' , 'x'",
         D::Access,
         {{7, 12}, {15, 18}}},
        {"the same text as in MySQL: the backslash ends nothing, so the || is outside",
         "SELECT 'a\\'||\r\n'",
         D::Access,
         {{7, 11}, {15, 16}},
         true},

        {"no quoted part", "SELECT 1", D::MySQL, {}},
        {"two texts", "SELECT a='x' AND b='yy'", D::MySQL, {{9, 12}, {19, 23}}},
        {"a doubled quote stays inside the text", "SELECT 'a''b' c", D::MySQL, {{7, 13}}},
        {"a backslash escapes the quote after it", "SELECT 'a\\'b' c", D::MySQL, {{7, 13}}},
        {"an escaped backslash escapes nothing more", "SELECT 'C:\\\\' c", D::MySQL, {{7, 13}}},
        {"a text ending in a single backslash runs on to the next quote",
         "SELECT 'C:\\' , 'x'",
         D::MySQL,
         {{7, 16}, {17, 18}},
         true},
        {"double quotes escape as single ones do", "SELECT \"a\\\"b\"", D::MySQL, {{7, 13}}},
        {"a || at a line end inside a text is data", "SELECT 'a||\r\nb'", D::MySQL, {{7, 15}}},
        {"an escaped quote keeps the text open over a || at a line end",
         "SELECT 'a\\'||\r\n'",
         D::MySQL,
         {{7, 16}}},
        {"a `name` is quoted: a quote inside it opens no text",
         "SELECT `it's` FROM t",
         D::MySQL,
         {{7, 13, true}}},
        {"a backslash inside a `name` is plain",
         "SELECT `a\\` , 'x'",
         D::MySQL,
         {{7, 11, true}, {14, 17}}},
        {"a bracket quotes nothing: its quote opens a text",
         "SELECT [it's]",
         D::MySQL,
         {{10, 13}},
         true},
        {"an unclosed text runs to the end", "SELECT 'abc", D::MySQL, {{7, 11}}, true},
    };
}
