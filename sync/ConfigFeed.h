#pragma once
// The marketplace feed's settings: one hand-written text file per company,
// "<code>solostocks_config.txt" in the PHPSHOP folder, Windows-1252 or UTF-8
// (with or without a byte-order mark), one setting per line. A line's first ten characters are its
// key, compared exactly (case and padding blanks included); everything after them is the value,
// untrimmed. Unknown keys, short lines and empty lines are ignored; the last line of a key wins.

#include <QString>
#include <QStringList>

struct ConfigFeed {
    QString NombreEmpresa;           // "COMPANY:  " the feed's COMPANY element
    QString SufijoNotas;             // "SUFNOTAS: " added after a line break to every description
    QString CampoSector;             // "SECTOR:   " article column of each product's SECTOR
    QString CampoPrecio;             // "PRECIO:   " article column of the base price
    QString CampoKeywords;           // "KEYWORDS: " article column of comma-separated keywords
    bool UsaCodAlternativo = false;  // "CODALT:   " exactly "S"
    bool UsaCombinaciones = false;   // "COMB:     " anything but exactly "N"
};

// The settings the lines give (the file's lines, without their line ends).
ConfigFeed InterpretaConfigFeed(const QStringList& lineas);

// The settings file of a company, under the program's working folder.
QString RutaConfigFeed(const QString& carpetaTrabajo, const QString& codigoEmpresa);

// Reads and interprets the file; false with `error` saying why when it cannot
// be read. CR LF, a lone LF and a lone CR all end a line.
bool LeeConfigFeed(const QString& ruta, ConfigFeed& config, QString& error);
