// Access (and TraduceSQL's MySQL forms) to SQLite, token by token. Quoted
// literals, [bracketed] and `quoted` names pass through untouched.

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

#include "platform/access/Access.h"
#include "platform/access/Tokens.h"

namespace jet {

namespace {

// Matches only word tokens, ignoring case, so a quoted literal or bracketed name whose text equals
// a keyword never counts as that keyword.
bool EsPalabra(const Token& t, const char* p) {
    return t.clase == Token::Palabra && t.texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
}

// Symbols compare exactly, and only tokens classed as symbols can match, so a "(" inside a string
// literal is never taken for a bracket.
bool EsSimbolo(const Token& t, const char* p) {
    return t.clase == Token::Simbolo && t.texto == QLatin1String(p);
}

// Index of the next token that is not blank, or toks.size().
int Siguiente(const QVector<Token>& toks, int i) {
    // Starting from i + 1 means Siguiente(toks, -1) gives the first non-blank token; callers must
    // test the result against toks.size() before indexing.
    for (++i; i < toks.size(); ++i)
        if (toks[i].clase != Token::Espacio) return i;
    return toks.size();
}

int Anterior(const QVector<Token>& toks, int i) {
    // Mirror of Siguiente: the result is -1 when only blanks lie before i, so callers test for a
    // negative index.
    for (--i; i >= 0; --i)
        if (toks[i].clase != Token::Espacio) return i;
    return -1;
}

bool SigueParentesis(const QVector<Token>& toks, int i) {
    // Tells a call such as LEFT( from the same word used as a keyword, as in LEFT JOIN; blanks
    // between the word and the bracket are allowed.
    const int j = Siguiente(toks, i);
    return j < toks.size() && EsSimbolo(toks[j], "(");
}

// Closing bracket matching the "(" at index i, or -1.
int Cierre(const QVector<Token>& toks, int i) {
    // The depth counter starts at the "(" itself: in "( a ( b ) )" it goes 1, 2, 1, 0 and the last
    // ")" is returned. When i is toks.size() the loop never runs and the result is -1, as it is
    // for a list left unbalanced.
    int nivel = 0;
    for (int j = i; j < toks.size(); ++j) {
        if (EsSimbolo(toks[j], "("))
            ++nivel;
        else if (EsSimbolo(toks[j], ")") && --nivel == 0)
            return j;
    }
    return -1;
}

}  // namespace

QDateTime LeeFechaLiteral(const QString& dentro) {
    // The text between the literal's delimiters is split at its first space into a date part and a
    // time part; a literal holding only a time (a colon but no space) is given a fixed date
    // written year first, which the split below reads in year-month-day order.
    QString t = dentro.trimmed();
    QString hora;
    const int espacio = t.indexOf(QLatin1Char(' '));
    if (espacio > 0) {
        hora = t.mid(espacio + 1).trimmed();
        t = t.left(espacio);
    } else if (t.contains(QLatin1Char(':'))) {
        hora = t;
        t = QStringLiteral("1899-12-30");
    }
    QDate fecha;
    // Slash, dot and dash all separate the parts, and anything other than exactly three parts
    // leaves the date invalid.
    const QStringList p = t.split(QRegularExpression(QStringLiteral("[/.-]")));
    if (p.size() == 3) {
        const int a = p[0].toInt(), b = p[1].toInt(), c = p[2].toInt();
        // A four-digit first part means year-month-day order.
        if (p[0].size() == 4)
            fecha = QDate(a, b, c);
        else {
            // A year of two digits or fewer below 30 lands in the 2000s and any other in the
            // 1900s, so 29 gives 2029 and 30 gives 1930; a longer year is taken as written.
            const int anio = p[2].size() <= 2 ? (c < 30 ? 2000 + c : 1900 + c) : c;
            // The first part is the month unless it is over 12, when it can only be the day: 13
            // then 5 reads day 13 of month 5, while 5 then 13 reads month 5, day 13.
            fecha = a > 12 ? QDate(anio, b, a) : QDate(anio, a, b);
        }
    }
    // Callers test isValid() on the result to fall back to the literal as written.
    if (!fecha.isValid()) return QDateTime();
    QTime tiempo(0, 0);
    if (!hora.isEmpty()) {
        // The hour is the first part, and an AM/PM marker sits at the end of the last part, so
        // "2:30 PM" gives hour 14 and "12:05 AM" gives hour 0.
        const QStringList h = hora.split(QLatin1Char(':'));
        int hh = h.value(0).toInt();
        const QString resto = h.value(h.size() - 1);
        if (resto.endsWith(QLatin1String("PM"), Qt::CaseInsensitive) && hh < 12) hh += 12;
        if (resto.endsWith(QLatin1String("AM"), Qt::CaseInsensitive) && hh == 12) hh = 0;
        // left(2) cuts a trailing marker off the minutes and seconds, so "30 PM" reads 30; without
        // a third part the seconds are 0.
        tiempo =
            QTime(hh, h.value(1).left(2).toInt(), h.size() > 2 ? h.value(2).left(2).toInt() : 0);
    }
    return QDateTime(fecha, tiempo);
}

namespace {

// A literal LeeFechaLiteral cannot read still goes out quoted as written, so SQLite receives text
// instead of the rewrite failing; a readable one is rewritten through TextoFecha inside single
// quotes.
QString FechaLiteral(const QString& dentro) {
    const QDateTime f = LeeFechaLiteral(dentro);
    if (!f.isValid()) return QLatin1Char('\'') + dentro + QLatin1Char('\'');
    return QLatin1Char('\'') + TextoFecha(f) + QLatin1Char('\'');
}

// The type name is matched without regard to case; the caller's flag is reset here and set only
// for counter types, leaving DefinicionColumna to decide whether the column becomes the table's
// own numbering.
QString TipoSqlite(const QString& tipo, const QString& argumentos, bool* contador) {
    const QString t = tipo.toUpper();
    *contador = false;
    // Every text-like type carries this collation so the column compares the way VEK_JET does;
    // DefinicionColumna cuts it off again when the statement names a collation of its own.
    const QString texto = QStringLiteral(" COLLATE VEK_JET");
    if (t == QLatin1String("TEXT") || t == QLatin1String("VARCHAR") ||
        t == QLatin1String("NVARCHAR") || t == QLatin1String("CHAR") ||
        t == QLatin1String("NCHAR") || t == QLatin1String("CHARACTER") ||
        t == QLatin1String("ALPHANUMERIC") || t == QLatin1String("STRING") ||
        t == QLatin1String("VARYING")) {
        // A text type without a length gets 255: "TEXT" becomes "VARCHAR(255) COLLATE VEK_JET",
        // and "TEXT" with "50" becomes "VARCHAR(50) COLLATE VEK_JET".
        const QString n = argumentos.isEmpty() ? QStringLiteral("255") : argumentos;
        return QStringLiteral("VARCHAR(%1)").arg(n) + texto;
    }
    if (t == QLatin1String("MEMO") || t == QLatin1String("NTEXT") ||
        t == QLatin1String("LONGTEXT") || t == QLatin1String("LONGCHAR") ||
        t == QLatin1String("NOTE") || t == QLatin1String("MEDIUMTEXT"))
        return QStringLiteral("LONGTEXT") + texto;
    if (t == QLatin1String("LONG") || t == QLatin1String("INTEGER") || t == QLatin1String("INT") ||
        t == QLatin1String("INTEGER4"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("SHORT") ||
        t == QLatin1String("INTEGER2"))
        return QStringLiteral("SMALLINT");
    if (t == QLatin1String("BYTE") || t == QLatin1String("TINYINT") ||
        t == QLatin1String("INTEGER1"))
        return QStringLiteral("TINYINT");
    if (t == QLatin1String("BIGINT")) return QStringLiteral("BIGINT");
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT") ||
        t == QLatin1String("FLOAT8") || t == QLatin1String("NUMBER"))
        return QStringLiteral("DOUBLE");
    if (t == QLatin1String("SINGLE") || t == QLatin1String("REAL") ||
        t == QLatin1String("FLOAT4") || t == QLatin1String("IEEESINGLE"))
        return QStringLiteral("REAL");
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return QStringLiteral("CURRENCY");
    // The arguments arrive with blanks already dropped by DefinicionColumna, so "DECIMAL (10, 2)"
    // becomes "DECIMAL(10,2)"; without arguments the type is DECIMAL(18,0).
    if (t == QLatin1String("DECIMAL") || t == QLatin1String("NUMERIC") || t == QLatin1String("DEC"))
        return argumentos.isEmpty() ? QStringLiteral("DECIMAL(18,0)")
                                    : QStringLiteral("DECIMAL(%1)").arg(argumentos);
    // All date and time types share one declared type with the VEK_FECHA collation, which
    // DeTipoDeclarado reads back as a date.
    if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE") ||
        t == QLatin1String("TIME") || t == QLatin1String("TIMESTAMP"))
        return QStringLiteral("DATETIME COLLATE VEK_FECHA");
    // Jet's yes/no fields are never Null: a new row holds No.
    if (t == QLatin1String("YESNO") || t == QLatin1String("BIT") || t == QLatin1String("BOOLEAN") ||
        t == QLatin1String("LOGICAL") || t == QLatin1String("LOGICAL1"))
        return QStringLiteral("YESNO DEFAULT 0");
    // A counter is written as a plain INTEGER here; only DefinicionColumna can turn it into the
    // table's key.
    if (t == QLatin1String("COUNTER") || t == QLatin1String("AUTOINCREMENT") ||
        t == QLatin1String("IDENTITY")) {
        *contador = true;
        return QStringLiteral("INTEGER");
    }
    if (t == QLatin1String("BINARY") || t == QLatin1String("VARBINARY") ||
        t == QLatin1String("LONGBINARY") || t == QLatin1String("IMAGE") ||
        t == QLatin1String("OLEOBJECT") || t == QLatin1String("GENERAL") ||
        t == QLatin1String("BLOB"))
        return QStringLiteral("BLOB");
    if (t == QLatin1String("GUID") || t == QLatin1String("UNIQUEIDENTIFIER"))
        return QStringLiteral("VARCHAR(38)") + texto;
    // An unknown type passes through with its arguments put back in brackets, so a type FOO with
    // "10" becomes "FOO(10)".
    return tipo +
           (argumentos.isEmpty() ? QString() : QLatin1Char('(') + argumentos + QLatin1Char(')'));
}

// Blank tokens are kept, so the joined text has the statement's own spacing; a hasta beyond the
// end is clamped to toks.size().
QString Junta(const QVector<Token>& toks, int desde, int hasta) {
    QString s;
    for (int i = desde; i < hasta && i < toks.size(); ++i) s += toks[i].texto;
    return s;
}

// One column definition "name type[(n)] rest" with its type mapped.
// `pkDeTabla` is the single column a table-level PRIMARY KEY names, if any.
QString DefinicionColumna(const QVector<Token>& toks, const QString& pkDeTabla, bool* quitaPk,
                          bool* otraPk) {
    // Parsing works on the non-blank tokens only, while a table-level constraint below is rebuilt
    // from toks so it keeps its spacing.
    QVector<Token> t;
    for (const Token& k : toks)
        if (k.clase != Token::Espacio) t.append(k);
    if (t.isEmpty()) return QString();
    // Table-level constraint lines are not columns and go back unchanged apart from trimming;
    // CreaTabla may still drop them.
    if (EsPalabra(t[0], "CONSTRAINT") || EsPalabra(t[0], "PRIMARY") || EsPalabra(t[0], "UNIQUE") ||
        EsPalabra(t[0], "FOREIGN") || EsPalabra(t[0], "CHECK"))
        return Junta(toks, 0, toks.size()).trimmed();
    QString nombre = t[0].texto;
    // A lone name with no type is returned as it stands.
    if (t.size() < 2) return nombre;
    int i = 1;
    QString tipo = t[i++].texto;
    // Two-word types such as "DOUBLE PRECISION" or "CHARACTER VARYING" are mapped by their first
    // word; the second is skipped.
    if (i < t.size() && (EsPalabra(t[i], "PRECISION") || EsPalabra(t[i], "VARYING"))) ++i;
    QString args;
    // The length or precision is collected up to the first ")", and i then moves past that bracket
    // to the column's remaining words.
    if (i < t.size() && EsSimbolo(t[i], "(")) {
        int j = i + 1;
        while (j < t.size() && !EsSimbolo(t[j], ")")) args += t[j++].texto;
        i = j + 1;
    }
    bool contador = false;
    QString sqlite = TipoSqlite(tipo, args, &contador);
    QStringList resto;
    bool pk = false;
    // An inline PRIMARY KEY is taken out of the remaining words and remembered in pk, and WITH
    // COMP or WITH COMPRESSION is dropped; every other word keeps its order.
    for (; i < t.size(); ++i) {
        if (EsPalabra(t[i], "PRIMARY") && i + 1 < t.size() && EsPalabra(t[i + 1], "KEY")) {
            pk = true;
            ++i;
            continue;
        }
        if (EsPalabra(t[i], "WITH") && i + 1 < t.size() &&
            (EsPalabra(t[i + 1], "COMP") || EsPalabra(t[i + 1], "COMPRESSION"))) {
            ++i;
            continue;
        }
        resto.append(t[i].texto);
    }
    // The name is unwrapped from its delimiters so it can be compared with the table-level key,
    // which PkDeTabla unwraps too.
    QString limpio = nombre;
    if (limpio.startsWith(QLatin1Char('[')) || limpio.startsWith(QLatin1Char('`')) ||
        limpio.startsWith(QLatin1Char('"')))
        limpio = limpio.mid(1, limpio.size() - 2);
    // A counter becomes SQLite's own numbering when it is the table's only key.
    if (contador) {
        // For "(ID COUNTER, Nombre TEXT(50), PRIMARY KEY (ID))" pkDeTabla is "ID", so this column
        // becomes INTEGER PRIMARY KEY AUTOINCREMENT and quitaPk tells CreaTabla to drop the
        // constraint line that now repeats it.
        const bool esLaPk = pkDeTabla.compare(limpio, Qt::CaseInsensitive) == 0;
        if (esLaPk) *quitaPk = true;
        // Without a matching table-level key, the counter takes the key when it is declared
        // PRIMARY KEY itself or when no key was named at all, but only while otraPk, shared across
        // the whole CREATE TABLE, is still false.
        if (esLaPk || ((pk || pkDeTabla.isEmpty()) && !*otraPk)) {
            sqlite = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            // pk is cleared because the type text already says PRIMARY KEY, which would otherwise
            // be written twice.
            pk = false;
            *otraPk = true;  // a second counter is a plain number
        }
    }
    // A collation the statement names is the column's, instead of the
    // layer's own: a work table the program makes in a company file another
    // program also uses must hold nothing that program cannot read.
    if (std::any_of(resto.cbegin(), resto.cend(), [](const QString& p) {
            return p.compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) == 0;
        }))
        sqlite = sqlite.section(QStringLiteral(" COLLATE "), 0, 0);
    // The output order is name, mapped type, PRIMARY KEY when it stayed, then the remaining words
    // joined by single spaces.
    QString def = nombre + QLatin1Char(' ') + sqlite;
    if (pk) def += QStringLiteral(" PRIMARY KEY");
    if (!resto.isEmpty()) def += QLatin1Char(' ') + resto.join(QLatin1Char(' '));
    return def;
}

// The single column of a table-level "PRIMARY KEY (col)", else "".
QString PkDeTabla(const QVector<QVector<Token>>& defs) {
    // The first definition that is a table-level PRIMARY KEY decides; a leading "CONSTRAINT name"
    // is skipped by stepping two tokens.
    for (const auto& d : defs) {
        QVector<Token> t;
        for (const Token& k : d)
            if (k.clase != Token::Espacio) t.append(k);
        int i = 0;
        if (i < t.size() && EsPalabra(t[i], "CONSTRAINT")) i += 2;
        if (i + 1 < t.size() && EsPalabra(t[i], "PRIMARY") && EsPalabra(t[i + 1], "KEY")) {
            // Only the exact five-token form PRIMARY KEY ( col ) names a single column; the name
            // is unwrapped from brackets or backticks.
            if (i + 5 == t.size() && EsSimbolo(t[i + 2], "(") && EsSimbolo(t[i + 4], ")")) {
                QString n = t[i + 3].texto;
                if (n.startsWith(QLatin1Char('[')) || n.startsWith(QLatin1Char('`')))
                    n = n.mid(1, n.size() - 2);
                return n;
            }
            // Any other key list gives this non-empty value, which matches no ordinary column name
            // and, not being empty, also stops a counter without an inline PRIMARY KEY from
            // becoming the key.
            return QStringLiteral("\x01");  // several columns: no counter becomes the key
        }
    }
    return QString();
}

bool EsRestriccion(const QVector<Token>& d) {
    // Only the first non-blank token decides; an all-blank definition, such as the one after a
    // trailing comma, is not a constraint.
    for (const Token& k : d) {
        if (k.clase == Token::Espacio) continue;
        return EsPalabra(k, "CONSTRAINT") || EsPalabra(k, "PRIMARY");
    }
    return false;
}

QString CreaTabla(const QVector<Token>& toks, int abre) {
    // A column list whose brackets do not balance is returned as written, without any mapping.
    const int cierra = Cierre(toks, abre);
    if (cierra < 0) return Junta(toks, 0, toks.size());
    // defs starts with one empty definition that collects tokens until the first top-level comma.
    QVector<QVector<Token>> defs(1);
    int nivel = 0;
    // nivel counts brackets inside the list, so the comma in "DECIMAL(10,2)" stays within its
    // column instead of splitting it.
    for (int i = abre + 1; i < cierra; ++i) {
        if (EsSimbolo(toks[i], "(")) ++nivel;
        if (EsSimbolo(toks[i], ")")) --nivel;
        if (nivel == 0 && EsSimbolo(toks[i], ",")) {
            defs.append(QVector<Token>());
            continue;
        }
        defs.last().append(toks[i]);
    }
    const QString pk = PkDeTabla(defs);
    bool quitaPk = false;
    // Is some other column (not a counter) declared PRIMARY KEY on its own line?
    bool otraPk = false;
    // This pass runs before any column is rewritten because a counter may come before the column
    // that declares PRIMARY KEY; a definition naming PRIMARY together with a counter word does not
    // count as another key.
    for (const auto& d : defs) {
        if (EsRestriccion(d)) continue;
        bool dice = false, esContador = false;
        for (const Token& k : d) {
            dice |= EsPalabra(k, "PRIMARY");
            esContador |= EsPalabra(k, "COUNTER") || EsPalabra(k, "AUTOINCREMENT") ||
                          EsPalabra(k, "IDENTITY");
        }
        otraPk |= dice && !esContador;
    }
    QStringList columnas;
    // Columns are rewritten in order with shared flags, so the first counter that qualifies takes
    // the key and later ones stay plain.
    for (const auto& d : defs) columnas.append(DefinicionColumna(d, pk, &quitaPk, &otraPk));
    // When a counter became the key, every line EsRestriccion accepts is emptied; columnas still
    // lines up with defs by index here, which is why the clearing comes before removeAll.
    if (quitaPk)
        for (int i = 0; i < defs.size(); ++i)
            if (EsRestriccion(defs[i])) columnas[i].clear();
    // Drops the emptied lines and any empty definitions so no stray ", " is written.
    columnas.removeAll(QString());
    // Text before the opening bracket and after the closing one is kept exactly as written.
    return Junta(toks, 0, abre) + QLatin1Char('(') + columnas.join(QStringLiteral(", ")) +
           QLatin1Char(')') + Junta(toks, cierra + 1, toks.size());
}

// ALTER TABLE t ADD [COLUMN] name type ...
QString AlteraTabla(const QVector<Token>& toks, int add) {
    // add is the index of ADD; an optional COLUMN word after it is skipped.
    int i = Siguiente(toks, add);
    if (i < toks.size() && EsPalabra(toks[i], "COLUMN")) i = Siguiente(toks, i);
    // Added constraints are not column definitions and pass unchanged.
    if (i < toks.size() && (EsPalabra(toks[i], "CONSTRAINT") || EsPalabra(toks[i], "PRIMARY")))
        return Junta(toks, 0, toks.size());
    // otraPk starts true and no table-level key is passed, so an added counter stays a plain
    // INTEGER.
    bool quitaPk = false, otraPk = true;  // a table that exists already has its key
    const QVector<Token> def = toks.mid(i);
    // Everything up to ADD is kept, and "ADD [COLUMN]" is written as "ADD COLUMN " before the
    // mapped definition.
    return Junta(toks, 0, add) + QStringLiteral("ADD COLUMN ") +
           DefinicionColumna(def, QString(), &quitaPk, &otraPk);
}

// --- Jet's "&" ---
//
// "&" binds looser than arithmetic and tighter than comparisons, and takes a
// Null operand as empty text; SQLite's "||" binds tighter than "+" and gives
// Null. A chain "a & b & c" therefore becomes VEK_CONCATENA(a, b, c), each
// operand being a run of primaries joined by arithmetic operators.

// Words that end an operand: clause keywords and the operators that bind
// looser than "&".
bool CortaOperando(const Token& t) {
    // Meeting any of these words while walking over an operand stops the walk, so in "A & B AND C"
    // only A and B are concatenated.
    static const char* const kPalabras[] = {
        "SELECT", "DISTINCT", "DISTINCTROW", "ALL",    "TOP",    "FROM",   "WHERE",  "AND",
        "OR",     "NOT",      "XOR",         "EQV",    "IMP",    "LIKE",   "ALIKE",  "IS",
        "IN",     "BETWEEN",  "AS",          "ON",     "JOIN",   "INNER",  "LEFT",   "RIGHT",
        "OUTER",  "GROUP",    "ORDER",       "BY",     "HAVING", "SET",    "VALUES", "THEN",
        "ELSE",   "WHEN",     "CASE",        "END",    "UNION",  "INTO",   "ASC",    "DESC",
        "LIMIT",  "EXISTS",   "PERCENT",     "UPDATE", "DELETE", "INSERT", "ESCAPE"};
    if (t.clase != Token::Palabra) return false;
    for (const char* p : kPalabras)
        if (EsPalabra(t, p)) return true;
    return false;
}

bool EsAritmetico(const Token& t) {
    // MOD is the one word counted as an arithmetic operator, so "A MOD 2 & B" keeps "A MOD 2"
    // together as one operand.
    if (t.clase == Token::Palabra) return EsPalabra(t, "MOD");
    if (t.clase != Token::Simbolo) return false;
    return t.texto == QLatin1String("+") || t.texto == QLatin1String("-") ||
           t.texto == QLatin1String("*") || t.texto == QLatin1String("/") ||
           t.texto == QLatin1String("\\") || t.texto == QLatin1String("^") ||
           t.texto == QLatin1String("%");
}

bool EsValorSimple(const Token& t) {
    // Literals and names in every quoting style are values; a plain word is one unless it ends an
    // operand or is MOD, which lets function and column names through. Symbols never are.
    switch (t.clase) {
        case Token::Numero:
        case Token::Cadena:
        case Token::Comillas:
        case Token::Corchete:
        case Token::Acento:
        case Token::Fecha:
            return true;
        case Token::Palabra:
            return !CortaOperando(t) && !EsPalabra(t, "MOD");
        default:
            return false;
    }
}

// Opening bracket matching the ")" at index i, or -1.
int Apertura(const QVector<Token>& toks, int i) {
    // Walks left from the ")" at i, counting depth the way Cierre does rightwards.
    int nivel = 0;
    for (int j = i; j >= 0; --j) {
        if (EsSimbolo(toks[j], ")"))
            ++nivel;
        else if (EsSimbolo(toks[j], "(") && --nivel == 0)
            return j;
    }
    return -1;
}

// First token of the primary that ends at index i (a value, a name with its
// qualifiers, a bracketed group or a function call), or -1 when none ends there.
int InicioPrimario(const QVector<Token>& toks, int i) {
    // For "Trim(T.A)" ending at ")", Apertura finds the "(", the word Trim in front is taken as
    // the function name, and the primary starts at Trim; a ")" after a clause word such as WHERE
    // starts at the bracket itself.
    if (i < 0) return -1;
    int inicio;
    if (EsSimbolo(toks[i], ")")) {
        inicio = Apertura(toks, i);
        if (inicio < 0) return -1;
        const int nombre = Anterior(toks, inicio);
        if (nombre >= 0 && toks[nombre].clase == Token::Palabra && EsValorSimple(toks[nombre]))
            inicio = nombre;
    } else if (EsValorSimple(toks[i])) {
        inicio = i;
    } else {
        return -1;
    }
    // T.A, [T].[A]
    for (;;) {
        // Each ". name" pair in front extends the start, so "[T].[A]" ending at [A] starts at [T].
        const int punto = Anterior(toks, inicio);
        if (punto < 0 || !EsSimbolo(toks[punto], ".")) break;
        const int antes = Anterior(toks, punto);
        if (antes < 0 || !EsValorSimple(toks[antes])) break;
        inicio = antes;
    }
    return inicio;
}

// Last token of the primary that starts at index i, or -1.
int FinPrimario(const QVector<Token>& toks, int i) {
    // A word followed by "(" is a call and ends at its ")"; an unmatched bracket gives -1, which
    // skips the qualifier loop and is returned.
    if (i >= toks.size()) return -1;
    int fin;
    if (EsSimbolo(toks[i], "(")) {
        fin = Cierre(toks, i);
    } else if (EsValorSimple(toks[i])) {
        fin = i;
        const int abre = Siguiente(toks, i);
        if (toks[i].clase == Token::Palabra && abre < toks.size() && EsSimbolo(toks[abre], "("))
            fin = Cierre(toks, abre);
    } else {
        return -1;
    }
    // Qualifiers after the primary extend its end, so "T.A" starting at T ends at A.
    while (fin >= 0) {
        const int punto = Siguiente(toks, fin);
        if (punto >= toks.size() || !EsSimbolo(toks[punto], ".")) break;
        const int despues = Siguiente(toks, punto);
        if (despues >= toks.size() || !EsValorSimple(toks[despues])) break;
        fin = despues;
    }
    return fin;
}

// First token of the left operand of the "&" at index a, or -1.
int InicioOperando(const QVector<Token>& toks, int a) {
    // Walks left across arithmetic operators: in "A + B & C" the primary B is found first, then
    // "+" and A, so the operand starts at A.
    int inicio = InicioPrimario(toks, Anterior(toks, a));
    if (inicio < 0) return -1;
    for (;;) {
        const int op = Anterior(toks, inicio);
        if (op < 0 || !EsAritmetico(toks[op])) break;
        const int otro = InicioPrimario(toks, Anterior(toks, op));
        if (otro < 0) {  // a sign in front: "-A & B"
            // A sign joins the operand only when no primary stands before it, as after "=" in "X =
            // -A & B".
            if (EsSimbolo(toks[op], "-") || EsSimbolo(toks[op], "+")) inicio = op;
            break;
        }
        inicio = otro;
    }
    return inicio;
}

// Last token of the right operand of the "&" at index a, or -1.
int FinOperando(const QVector<Token>& toks, int a) {
    // Signs right after the "&" are stepped over before the first primary is read.
    int i = Siguiente(toks, a);
    while (i < toks.size() && (EsSimbolo(toks[i], "-") || EsSimbolo(toks[i], "+")))
        i = Siguiente(toks, i);
    int fin = FinPrimario(toks, i);
    // Each arithmetic operator followed by a primary extends the operand, signs after the operator
    // included, so "& B * -C" ends at C; -1 means no primary follows the "&".
    while (fin >= 0) {
        const int op = Siguiente(toks, fin);
        if (op >= toks.size() || !EsAritmetico(toks[op])) break;
        int j = Siguiente(toks, op);
        while (j < toks.size() && (EsSimbolo(toks[j], "-") || EsSimbolo(toks[j], "+")))
            j = Siguiente(toks, j);
        const int otro = FinPrimario(toks, j);
        if (otro < 0) break;
        fin = otro;
    }
    return fin;
}

QVector<Token> ConcatenacionJet(QVector<Token> toks) {
    // Each "&" of a recognized chain is replaced by this comma, turning the chain into an argument
    // list.
    const Token coma{Token::Simbolo, QStringLiteral(",")};
    // Each pass turns at least one "&" into a comma or "||", so the loop ends once none remain and
    // the rewritten copy is returned.
    for (int desde = 0;;) {
        int a = desde;
        while (a < toks.size() && !EsSimbolo(toks[a], "&")) ++a;
        if (a >= toks.size()) return toks;
        const int inicio = InicioOperando(toks, a);
        QVector<int> signos;
        int fin = -1;
        // An "&" joins the chain when its right operand can be read; the chain stops at the first
        // operand not followed by another "&", and an "&" whose right operand cannot be read stays
        // for a later pass.
        for (int y = a; inicio >= 0;) {
            fin = FinOperando(toks, y);
            if (fin < 0) break;
            signos.append(y);
            const int otro = Siguiente(toks, fin);
            if (otro >= toks.size() || !EsSimbolo(toks[otro], "&")) break;
            y = otro;
        }
        if (inicio < 0 || fin < 0) {
            // Not an expression this layer understands: SQLite's own operator.
            toks[a] = Token{Token::Simbolo, QStringLiteral("||")};
            desde = a + 1;
            continue;
        }
        // For "A & B + 1 & C" both "&" become commas and the result reads "VEK_CONCATENA(A , B + 1
        // , C)". The ")" is inserted after fin first, since inserting at inicio first would shift
        // fin; the name then goes in at inicio ahead of the "(".
        for (int y : signos) toks[y] = coma;
        toks.insert(fin + 1, Token{Token::Simbolo, QStringLiteral(")")});
        toks.insert(inicio, Token{Token::Simbolo, QStringLiteral("(")});
        toks.insert(inicio, Token{Token::Palabra, QStringLiteral("VEK_CONCATENA")});
        desde = inicio;  // "&" inside the operands are still to do
    }
}

// DELETE * FROM t, DELETE t.* FROM t: Jet's forms of DELETE FROM t.
void QuitaAsteriscoDelete(QVector<Token>& toks, int p0, int p1) {
    // p0 and p1 are the statement's first two non-blank tokens; only a DELETE is touched.
    if (p0 >= toks.size() || !EsPalabra(toks[p0], "DELETE")) return;
    int from = -1;
    // The first FROM from p1 on is taken; when it is p1 itself, as in "DELETE FROM t", nothing
    // lies between and the statement is left alone.
    for (int i = p1; i < toks.size() && from < 0; ++i)
        if (EsPalabra(toks[i], "FROM")) from = i;
    // Everything between DELETE and FROM, such as "*" or "t.*", becomes blank tokens, so Siguiente
    // in DirigeAVinculo then finds FROM right after DELETE; Reescribe calls this first for that
    // reason.
    if (from > p1)
        for (int i = p0 + 1; i < from; ++i) toks[i] = Token{Token::Espacio, QStringLiteral(" ")};
}

// Writes to a linked table reach the attached database.
void DirigeAVinculo(QVector<Token>& toks, int p0, int p1, const Vinculos& vinculos) {
    // The target is the name after INSERT INTO, after UPDATE, or after DELETE FROM; any other
    // statement is left alone.
    if (p0 >= toks.size()) return;
    int destino = -1;
    if (EsPalabra(toks[p0], "INSERT") && p1 < toks.size() && EsPalabra(toks[p1], "INTO"))
        destino = Siguiente(toks, p1);
    if (EsPalabra(toks[p0], "UPDATE")) destino = p1;
    if (EsPalabra(toks[p0], "DELETE")) {
        const int from = Siguiente(toks, p0);
        if (from < toks.size() && EsPalabra(toks[from], "FROM")) destino = Siguiente(toks, from);
    }
    if (destino < 0 || destino >= toks.size()) return;
    // Links are looked up by the unwrapped, upper-cased name, so [Clientes] and clientes reach the
    // same entry.
    const QString clave = NombreLimpio(toks[destino].texto).toUpper();
    // A name followed at once by "." is taken as a qualifier and left alone; only the target token
    // is replaced, and names elsewhere in the statement are not.
    if (vinculos.contains(clave) &&
        !(destino + 1 < toks.size() && EsSimbolo(toks[destino + 1], ".")))
        toks[destino].texto = vinculos.value(clave);
}

// A "double-quoted" text as a SQLite literal. An unclosed one has no closing
// quote to drop: it goes to SQLite as written, which refuses it, instead of
// becoming a shorter, closed literal that answers wrongly.
QString TextoEntreComillas(const QString& texto) {
    // The scan starts after the opening quote and steps over doubled quotes; the first lone quote
    // counts as closing only when it is the last character, so text going on after it, or a lone
    // quote character, is unclosed.
    bool cerrado = false;
    for (int j = 1; j < texto.size(); ++j) {
        if (texto[j] != QLatin1Char('"')) continue;
        if (j + 1 < texto.size() && texto[j + 1] == QLatin1Char('"')) {
            ++j;
            continue;
        }
        cerrado = j == texto.size() - 1;
        break;
    }
    if (!cerrado) return texto;
    // For "a""b" the inner text becomes a"b, and for "a'b" the apostrophe is doubled, giving
    // 'a''b'.
    QString dentro = texto.mid(1, texto.size() - 2);
    dentro.replace(QLatin1String("\"\""), QLatin1String("\""));
    dentro.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + dentro + QLatin1Char('\'');
}

// CAST(x AS DATE) keeps the ERP's stored date form; CAST(x AS CHAR) is
// CStr(x) written for MySQL: a whole double reads "38" there, not SQLite's
// "38.0". toks[i] is the word CAST.
void ReescribeCast(QVector<Token>& toks, int i) {
    // abre should be the "(" after CAST; when it is missing, Cierre gives -1 and the loop below
    // never runs.
    const int abre = Siguiente(toks, i);
    const int cierra = Cierre(toks, abre);
    int as = -1, prof = 0;
    // prof counts from the CAST bracket itself, so prof == 1 finds only an AS directly inside it,
    // not one in a nested call; the last such AS wins.
    for (int j = abre; j < cierra && cierra > 0; ++j) {
        if (EsSimbolo(toks[j], "(")) ++prof;
        if (EsSimbolo(toks[j], ")")) --prof;
        if (prof == 1 && EsPalabra(toks[j], "AS")) as = j;
    }
    const int tipo = as > 0 ? Siguiente(toks, as) : -1;
    // The type word must lie inside the brackets.
    if (tipo <= 0 || tipo >= cierra) return;
    const Token& t = toks[tipo];
    QString funcion;
    // Only date and character target types are rewritten; any other CAST reaches SQLite unchanged.
    if (EsPalabra(t, "DATE") || EsPalabra(t, "DATETIME"))
        funcion = QStringLiteral("VEK_CDATE");
    else if (EsPalabra(t, "CHAR") || EsPalabra(t, "VARCHAR") || EsPalabra(t, "NCHAR"))
        funcion = QStringLiteral("CSTR");
    else
        return;
    // The word CAST takes the function's name, and the tokens from AS up to the ")" become empty
    // blanks, so "CAST(x AS CHAR)" reads "CSTR(x )"; the token count is unchanged, which keeps
    // Reescribe's indexes and collation flags aligned.
    toks[i].texto = funcion;
    for (int j = as; j < cierra; ++j) toks[j] = Token{Token::Espacio, QString()};
}

// --- Jet's text comparison on values that carry no column ---
//
// A text column compares by VEK_JET, but SQLite compares a literal, a function
// result or a concatenation byte for byte, and a column of a file made
// elsewhere may have no collation at all. Jet ignores case (not accents) in
// every comparison, so the comparison's literal operands get the collation
// explicitly (SQLite then uses it whatever the other side is, IN lists
// included), as do a function result compared with something else and a
// function result an ORDER BY or GROUP BY sorts on. Date literals and the
// results of date functions keep the date column's own rule.

const QString kColacionJet = QStringLiteral(" COLLATE VEK_JET");

// The operators and words next to which a literal or a function result gets the collation.
bool EsComparacion(const Token& t) {
    if (t.clase == Token::Simbolo)
        return t.texto == QLatin1String("=") || t.texto == QLatin1String("<>") ||
               t.texto == QLatin1String("<") || t.texto == QLatin1String(">") ||
               t.texto == QLatin1String("<=") || t.texto == QLatin1String(">=") ||
               t.texto == QLatin1String("!=");
    // LIKE is Jet's own function (case folded, accents kept): it needs nothing.
    return EsPalabra(t, "BETWEEN") || EsPalabra(t, "IN");
}

// Words that may stand before "(" without making it a function call.
bool EsPalabraClave(const Token& t) {
    // "(" after one of these opens a group or a list instead of a call, and one standing before IN
    // is not that IN's left operand.
    static const char* const kClaves[] = {
        "IN",    "EXISTS", "VALUES", "AS",     "ON",   "AND",     "OR",      "NOT",
        "WHERE", "FROM",   "JOIN",   "SELECT", "BY",   "HAVING",  "WHEN",    "THEN",
        "ELSE",  "CASE",   "LIKE",   "IS",     "INTO", "SET",     "UNION",   "ALL",
        "SOME",  "ANY",    "TABLE",  "USING",  "OVER", "BETWEEN", "DISTINCT"};
    for (const char* c : kClaves)
        if (EsPalabra(t, c)) return true;
    return false;
}

// A call to one of these gets no collation, so its result keeps the date column's rule; CAST is
// listed as well because its result may be a date.
bool EsFuncionDeFecha(const Token& t) {
    static const char* const kFecha[] = {"CDATE",     "CVDATE",     "DATEVALUE", "DATESERIAL",
                                         "TIMEVALUE", "TIMESERIAL", "DATE",      "NOW",
                                         "DATEADD",   "CAST",       "FORMAT",    "TIME"};
    for (const char* c : kFecha)
        if (EsPalabra(t, c)) return true;
    return false;
}

bool EsLiteralFecha(const QString& literal) {
    // The literal's outer quotes are dropped and doubled apostrophes undone before LeeFecha
    // decides whether it reads as a date; such a literal keeps the date rule.
    return LeeFecha(
               literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'")))
        .isValid();
}

// Indexes of the tokens after which the collation is written.
QVector<bool> PuntosDeColacion(const QVector<Token>& toks) {
    // One flag per token, so this must run on the final token list; Reescribe calls it after
    // ConcatenacionJet, which inserts tokens.
    QVector<bool> marca(toks.size(), false);
    struct Parentesis {
        int funcion = -1;    // index of the function name, or -1
        bool lista = false;  // the list of an IN
    };
    // pila holds one entry per open bracket; ordena has a flag for the top level plus one per open
    // bracket, so an ORDER BY inside a subquery ends with its bracket.
    QVector<Parentesis> pila;
    QVector<bool> ordena(1, false);  // inside ORDER BY / GROUP BY, per bracket level
    for (int i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        // Single-quoted (Cadena) and double-quoted (Comillas) literals are considered; a
        // single-quoted one that reads as a date is skipped.
        if (t.clase == Token::Cadena || t.clase == Token::Comillas) {
            if (t.clase == Token::Cadena && EsLiteralFecha(t.texto)) continue;
            const int a = Anterior(toks, i), s = Siguiente(toks, i);
            const bool enLista = !pila.isEmpty() && pila.last().lista && a >= 0 &&
                                 (EsSimbolo(toks[a], "(") || EsSimbolo(toks[a], ","));
            const bool trasAnd = a >= 0 && EsPalabra(toks[a], "AND") && [&] {
                // the upper bound of a BETWEEN
                for (int j = Anterior(toks, a); j >= 0; j = Anterior(toks, j)) {
                    if (EsPalabra(toks[j], "BETWEEN")) return true;
                    if (toks[j].clase == Token::Palabra || EsSimbolo(toks[j], "(") ||
                        EsSimbolo(toks[j], ")"))
                        return false;
                }
                return false;
            }();
            // A literal is marked when a comparison stands just before or just after it, when NOT
            // follows it, as a BETWEEN upper bound, or as an item right after the "(" or a "," of
            // an IN list.
            if ((a >= 0 && EsComparacion(toks[a])) || trasAnd || enLista ||
                (s < toks.size() && (EsComparacion(toks[s]) || EsPalabra(toks[s], "NOT"))))
                marca[i] = true;
            continue;
        }
        if (t.clase == Token::Palabra) {
            if (EsPalabra(t, "IN") && SigueParentesis(toks, i)) {
                // IN compares by its left operand's rule: give it Jet's when
                // the list holds text
                const int abre = Siguiente(toks, i), cierra = Cierre(toks, abre);
                bool texto = false;
                for (int j = abre + 1; j < cierra && !texto; ++j)
                    texto = toks[j].clase == Token::Comillas ||
                            (toks[j].clase == Token::Cadena && !EsLiteralFecha(toks[j].texto));
                // The left operand is the token before IN, or before NOT IN, and the collation is
                // written after it: for literals that do not read as dates, "Nombre IN ('a')"
                // reads "Nombre COLLATE VEK_JET IN ('a' COLLATE VEK_JET)", and "T.Nombre" gets it
                // after Nombre.
                int izquierdo = Anterior(toks, i);
                if (izquierdo >= 0 && EsPalabra(toks[izquierdo], "NOT"))
                    izquierdo = Anterior(toks, izquierdo);
                // Only a word, a bracketed or backticked name, or a closing bracket is marked; a
                // keyword never is.
                if (texto && izquierdo >= 0 &&
                    (toks[izquierdo].clase == Token::Palabra ||
                     toks[izquierdo].clase == Token::Corchete ||
                     toks[izquierdo].clase == Token::Acento || EsSimbolo(toks[izquierdo], ")")) &&
                    !EsPalabraClave(toks[izquierdo]))
                    marca[izquierdo] = true;
            }
            // ORDER BY and GROUP BY switch sort mode on for the current bracket level; WHERE,
            // HAVING, UNION, FROM and LIMIT switch it off.
            if (EsPalabra(t, "BY")) {
                const int a = Anterior(toks, i);
                if (a >= 0 && (EsPalabra(toks[a], "ORDER") || EsPalabra(toks[a], "GROUP")))
                    ordena.last() = true;
            } else if (EsPalabra(t, "WHERE") || EsPalabra(t, "HAVING") || EsPalabra(t, "UNION") ||
                       EsPalabra(t, "FROM") || EsPalabra(t, "LIMIT")) {
                ordena.last() = false;
            }
            continue;
        }
        if (EsSimbolo(t, "(")) {
            Parentesis p;
            const int a = Anterior(toks, i);
            // A "(" after a word that is not a keyword is a call, and the word's index is kept so
            // the matching ")" can decide on the result.
            if (a >= 0 && toks[a].clase == Token::Palabra && !EsPalabraClave(toks[a]))
                p.funcion = a;
            p.lista = a >= 0 && EsPalabra(toks[a], "IN");
            pila.append(p);
            ordena.append(false);
            continue;
        }
        if (EsSimbolo(t, ")")) {
            // A ")" with no open bracket is ignored.
            if (pila.isEmpty()) continue;
            const Parentesis p = pila.takeLast();
            // The top-level flag is never removed, so ordena.last() below is the level that holds
            // the call.
            if (ordena.size() > 1) ordena.removeLast();
            // Brackets that are no call, and calls to date functions, get no mark.
            if (p.funcion < 0 || EsFuncionDeFecha(toks[p.funcion])) continue;
            const int s = Siguiente(toks, i);
            // What follows the ")" must end a sort term for the sort case to apply.
            const bool finDeTermino = s >= toks.size() || EsSimbolo(toks[s], ",") ||
                                      EsSimbolo(toks[s], ")") || EsSimbolo(toks[s], ";") ||
                                      EsPalabra(toks[s], "ASC") || EsPalabra(toks[s], "DESC") ||
                                      EsPalabra(toks[s], "HAVING") || EsPalabra(toks[s], "LIMIT") ||
                                      EsPalabra(toks[s], "UNION") || EsPalabra(toks[s], "ORDER");
            // the function must be a whole sort term: nothing operates on it
            const int antes = Anterior(toks, p.funcion);
            const bool inicioDeTermino =
                antes >= 0 && (EsPalabra(toks[antes], "BY") || EsSimbolo(toks[antes], ","));
            // For "ORDER BY UCase(Nombre) DESC" the ")" is marked and the output reads
            // "UCase(Nombre) COLLATE VEK_JET DESC"; in "f(x) = 'a'" the comparison alone marks it.
            if ((s < toks.size() && (EsComparacion(toks[s]) || EsPalabra(toks[s], "NOT"))) ||
                (ordena.last() && finDeTermino && inicioDeTermino))
                marca[i] = true;
        }
    }
    return marca;
}

// Only the first two non-blank tokens choose the DDL path.
QString Reescribe(QVector<Token> toks, const Vinculos& vinculos) {
    // DDL keeps its own shape.
    const int p0 = Siguiente(toks, -1);
    const int p1 = Siguiente(toks, p0);
    // CREATE TABLE is rewritten from its first "(" and returned at once, skipping every later
    // step; without a bracket it falls through to them.
    if (p1 < toks.size() && EsPalabra(toks[p0], "CREATE") && EsPalabra(toks[p1], "TABLE")) {
        for (int i = p1; i < toks.size(); ++i)
            if (EsSimbolo(toks[i], "(")) return CreaTabla(toks, i);
    }
    // Only ALTER TABLE name ADD is rewritten here; other ALTER forms go through the general path.
    if (p1 < toks.size() && EsPalabra(toks[p0], "ALTER") && EsPalabra(toks[p1], "TABLE")) {
        const int nombre = Siguiente(toks, p1);
        const int add = Siguiente(toks, nombre);
        if (add < toks.size() && EsPalabra(toks[add], "ADD")) return AlteraTabla(toks, add);
    }

    // The order matters: the DELETE clean-up blanks tokens before DirigeAVinculo looks for the
    // target, and the collation flags are computed only after ConcatenacionJet has inserted its
    // tokens.
    QuitaAsteriscoDelete(toks, p0, p1);
    if (!vinculos.isEmpty()) DirigeAVinculo(toks, p0, p1, vinculos);

    // The concatenation rewrite runs only when the statement holds an "&" symbol.
    for (const Token& t : toks)
        if (t.clase == Token::Simbolo && t.texto == QLatin1String("&")) {
            toks = ConcatenacionJet(std::move(toks));
            break;
        }

    const QVector<bool> colacion = PuntosDeColacion(toks);
    // A TOP n becomes LIMIT n, kept per bracket level and written before that level's ")", before
    // a top-level ";" or at the end: "SELECT TOP 5 * FROM T" reads "SELECT  * FROM T LIMIT 5".
    QVector<QString> limites(1);  // pending LIMIT per bracket level
    int nivel = 0;
    QString salida;
    salida.reserve(toks.size() * 6);
    for (int i = 0; i < toks.size(); ++i) {
        Token& t = toks[i];
        switch (t.clase) {
            case Token::Fecha:
                // The token's text includes its two delimiters, which are stripped before the date
                // is read.
                salida += FechaLiteral(t.texto.mid(1, t.texto.size() - 2));
                continue;
            case Token::Comillas:
                // continue skips the general append at the end of the loop, so the collation is
                // added here instead.
                salida += TextoEntreComillas(t.texto);
                if (colacion[i]) salida += kColacionJet;
                continue;
            case Token::Simbolo:
                // An "&" that reaches this point is written as SQLite's "||".
                if (t.texto == QLatin1String("&")) {
                    salida += QLatin1String("||");
                    continue;
                }
                if (t.texto == QLatin1String("(")) {
                    ++nivel;
                    if (limites.size() <= nivel) limites.resize(nivel + 1);
                    // Clearing on each "(" keeps a TOP from an earlier sibling bracket from being
                    // written again.
                    limites[nivel].clear();
                } else if (t.texto == QLatin1String(")")) {
                    // The LIMIT goes out before the ")" itself, which is appended after the
                    // switch, so it stays inside the subquery.
                    if (nivel > 0 && !limites[nivel].isEmpty())
                        salida += QStringLiteral(" LIMIT ") + limites[nivel];
                    if (nivel > 0) --nivel;
                } else if (t.texto == QLatin1String(";") && nivel == 0 && !limites[0].isEmpty()) {
                    salida += QStringLiteral(" LIMIT ") + limites[0];
                    limites[0].clear();
                }
                break;
            case Token::Palabra: {
                const int ant = Anterior(toks, i);
                // A word after "." is part of a qualified name and passes unchanged, so a column
                // called Top or Mod is not rewritten.
                const bool calificado = ant >= 0 && EsSimbolo(toks[ant], ".");
                if (calificado) break;
                // TRUE and FALSE are written as the numbers -1 and 0.
                if (EsPalabra(t, "TRUE")) {
                    salida += QLatin1String("-1");
                    continue;
                }
                if (EsPalabra(t, "FALSE")) {
                    salida += QLatin1String("0");
                    continue;
                }
                if (EsPalabra(t, "DISTINCTROW")) {
                    salida += QLatin1String("DISTINCT");
                    continue;
                }
                // MOD used as an operator becomes "%"; MOD followed by "(" stays a call.
                if (EsPalabra(t, "MOD") && !SigueParentesis(toks, i)) {
                    salida += QLatin1String("%");
                    continue;
                }
                if (EsPalabra(t, "TOP")) {
                    const int n = Siguiente(toks, i);
                    // TOP counts only right after SELECT, DISTINCT, DISTINCTROW or ALL and before
                    // a number; otherwise the word is written as it stands.
                    const bool trasSelect =
                        ant >= 0 &&
                        (EsPalabra(toks[ant], "SELECT") || EsPalabra(toks[ant], "DISTINCT") ||
                         EsPalabra(toks[ant], "DISTINCTROW") || EsPalabra(toks[ant], "ALL"));
                    if (trasSelect && n < toks.size() && toks[n].clase == Token::Numero) {
                        limites[nivel] = toks[n].texto;
                        // i moves to the count, or to a PERCENT word after it, so neither they nor
                        // the word TOP are written.
                        int fin = n;
                        const int pct = Siguiente(toks, n);
                        if (pct < toks.size() && EsPalabra(toks[pct], "PERCENT")) fin = pct;
                        i = fin;  // the blank after the count stays
                        continue;
                    }
                    break;
                }
                // Renames apply only to calls, so LEFT JOIN and RIGHT JOIN keep their keywords.
                if (SigueParentesis(toks, i)) {
                    if (EsPalabra(t, "IF"))
                        t.texto = QStringLiteral("IIF");
                    else if (EsPalabra(t, "LEFT"))
                        t.texto = QStringLiteral("VEK_LEFT");
                    else if (EsPalabra(t, "RIGHT"))
                        t.texto = QStringLiteral("VEK_RIGHT");
                    else if (EsPalabra(t, "ISNULL"))
                        t.texto = QStringLiteral("VEK_ISNULL");
                    else if (EsPalabra(t, "CAST"))
                        ReescribeCast(toks, i);
                }
                break;
            }
            default:
                break;
        }
        // Every other token is written as it stands, followed by the collation when
        // PuntosDeColacion marked it.
        salida += t.texto;
        if (colacion[i]) salida += kColacionJet;
    }
    // A top-level TOP with no ";" after it becomes a trailing LIMIT.
    if (!limites[0].isEmpty()) salida += QStringLiteral(" LIMIT ") + limites[0];
    return salida;
}

}  // namespace

QString NombreLimpio(const QString& nombre) {
    // Exactly one pair of matching delimiters is removed; "[A" or a one-character name is returned
    // unchanged.
    if (nombre.size() >= 2 &&
        ((nombre.startsWith(QLatin1Char('[')) && nombre.endsWith(QLatin1Char(']'))) ||
         (nombre.startsWith(QLatin1Char('`')) && nombre.endsWith(QLatin1Char('`'))) ||
         (nombre.startsWith(QLatin1Char('"')) && nombre.endsWith(QLatin1Char('"')))))
        return nombre.mid(1, nombre.size() - 2);
    return nombre;
}

QString ReescribeSQL(const QString& sql, const Vinculos& vinculos) {
    // Trocea splits the text into tokens and Reescribe performs every rewrite on them.
    return Reescribe(Trocea(sql), vinculos);
}

TipoAdo DeTipoDeclarado(const QString& declarado) {
    // Maps a declared column type back to an ADO type and size, matching on the upper-cased first
    // word.
    QString t = declarado.trimmed().toUpper();
    int tamano = 0;
    const int abre = t.indexOf(QLatin1Char('('));
    // The size is the first number inside the brackets: "VARCHAR(50) COLLATE VEK_JET" gives 50 and
    // "DECIMAL(10,2)" gives 10.
    if (abre >= 0) {
        tamano = t.mid(abre + 1, t.indexOf(QLatin1Char(')'), abre) - abre - 1)
                     .section(QLatin1Char(','), 0, 0)
                     .trimmed()
                     .toInt();
        t = t.left(abre).trimmed();
    }
    // Words after the type, such as "PRIMARY KEY AUTOINCREMENT", "COLLATE VEK_FECHA" or "DEFAULT
    // 0", are cut off, so the mapped forms TipoSqlite writes for known types are all recognized
    // here.
    t = t.section(QLatin1Char(' '), 0, 0);
    // A column declared without a type gives adEmpty.
    if (t.isEmpty()) return {db::adEmpty, 0};
    // A character type without a size reports 255.
    if (t == QLatin1String("VARCHAR") || t == QLatin1String("NVARCHAR") ||
        t == QLatin1String("CHAR") || t == QLatin1String("NCHAR") ||
        t == QLatin1String("CHARACTER"))
        return {db::adVarWChar, tamano > 0 ? tamano : 255};
    // TEXT with a size is an ordinary text column; without one it is reported as long text.
    if (t == QLatin1String("TEXT"))
        return tamano > 0 ? TipoAdo{db::adVarWChar, tamano}
                          : TipoAdo{db::adLongVarWChar, 536870910};
    if (t == QLatin1String("LONGTEXT") || t == QLatin1String("MEMO") ||
        t == QLatin1String("NTEXT") || t == QLatin1String("CLOB") ||
        t == QLatin1String("MEDIUMTEXT"))
        return {db::adLongVarWChar, 536870910};
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("LONG") ||
        t == QLatin1String("COUNTER") || t == QLatin1String("MEDIUMINT"))
        return {db::adInteger, 4};
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("SHORT")) return {db::adSmallInt, 2};
    if (t == QLatin1String("TINYINT") || t == QLatin1String("BYTE"))
        return {db::adUnsignedTinyInt, 1};
    if (t == QLatin1String("BIGINT")) return {db::adBigInt, 8};
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT")) return {db::adDouble, 8};
    if (t == QLatin1String("REAL") || t == QLatin1String("SINGLE")) return {db::adSingle, 4};
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY")) return {db::adCurrency, 8};
    // Numeric types report 19 whatever precision they declare.
    if (t == QLatin1String("DECIMAL") || t == QLatin1String("NUMERIC")) return {db::adNumeric, 19};
    if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE") ||
        t == QLatin1String("TIME") || t == QLatin1String("TIMESTAMP"))
        return {db::adDate, 8};
    if (t == QLatin1String("YESNO") || t == QLatin1String("BIT") || t == QLatin1String("BOOLEAN") ||
        t == QLatin1String("BOOL") || t == QLatin1String("LOGICAL"))
        return {db::adBoolean, 2};
    if (t == QLatin1String("BLOB") || t == QLatin1String("BINARY") ||
        t == QLatin1String("VARBINARY") || t == QLatin1String("LONGBINARY") ||
        t == QLatin1String("IMAGE"))
        return {db::adLongVarBinary, 1073741823};
    // Any type not recognized is reported as text of 255.
    return {db::adVarWChar, 255};
}

}  // namespace jet
