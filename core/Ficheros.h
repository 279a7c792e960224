#pragma once
// Writers of every text file the program produces: one shared file slot, lines
// in Windows-1252 ended by CRLF. A line that cannot be written is dropped.

#include <QString>

void EscribeFichero(const QString& ruta, const QString& modo, const QString& texto = QString());
void EscribeSQL(const QString& ruta, const QString& modo, QString& sentencia);
void EscribeSQL(const QString& ruta, const QString& modo, const QString& sentencia);

// The shared slot is also where the FTP client's uploads read their local file.
void CierraRanuraFichero();
