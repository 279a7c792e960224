#include "core/Ficheros.h"

#include <QFile>
#include <memory>

#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "platform/text/Texto.h"

namespace {

// The one file slot of the process. At most one file is open in it; opening
// another closes what it held.
std::unique_ptr<QFile>& Ranura() {
    static std::unique_ptr<QFile> ranura;
    return ranura;
}

bool AbreRanura(const QString& ruta) {
    CierraRanuraFichero();
    auto f = std::make_unique<QFile>(texto::Ruta(ruta));
    // Append only: a missing file is created, its folder never is.
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    Ranura() = std::move(f);
    return true;
}

// One line in Windows-1252 ended by CRLF, flushed at once so that a process
// that ends abruptly loses no line already written.
void EscribeLinea(const QString& linea) {
    QFile* f = Ranura().get();
    if (!f || !f->isOpen()) return;
    QByteArray bytes = texto::ACp1252(linea);
    bytes.append("\r\n");
    if (f->write(bytes) != bytes.size()) return;
    f->flush();
}

void LineaSuelta(const QString& ruta, const QString& linea) {
    if (!AbreRanura(ruta)) return;
    EscribeLinea(linea);
    CierraRanuraFichero();
}

// Every lower-case "ps_" outside quoted data becomes the prefix; the shop's
// statements are MySQL, where a backslash escapes.
QString PrefijoEnSentencia(const QString& sentencia, const QString& prefijo) {
    return FueraDeLiterales(
        sentencia,
        [&](const QString& trozo) {
            QString t = trozo;
            t.replace(QLatin1String("ps_"), prefijo, Qt::CaseSensitive);
            return t;
        },
        true);
}

// The "||" that ends a statement stays its last text: the row limit the
// translator moves to the end of a statement belongs before it, or the shop's
// script would split the statement in the wrong place.
QString TraduceSentencia(const QString& sentencia) {
    const QString fin = QStringLiteral("||");
    if (!sentencia.endsWith(fin)) return TraduceSQL(sentencia);
    return TraduceSQL(sentencia.chopped(fin.size())) + fin;
}

}  // namespace

void CierraRanuraFichero() {
    auto& r = Ranura();
    if (r) {
        r->close();
        r.reset();
    }
}

void EscribeFichero(const QString& ruta, const QString& modo, const QString& texto) {
    if (modo == QLatin1String("A")) {
        AbreRanura(ruta);
    } else if (modo == QLatin1String("I")) {
        EscribeLinea(texto);
    } else if (modo == QLatin1String("C")) {
        CierraRanuraFichero();
    } else if (modo == QLatin1String("T")) {
        LineaSuelta(ruta, TraduceSQL(texto));
    } else if (modo == QLatin1String("TC")) {
        LineaSuelta(ruta, texto);
    }
}

void EscribeSQL(const QString& ruta, const QString& modo, QString& sentencia) {
    sentencia = PrefijoEnSentencia(sentencia, gPrefijoTablas);
    if (modo == QLatin1String("A")) {
        AbreRanura(ruta);
    } else if (modo == QLatin1String("I")) {
        EscribeLinea(TraduceSentencia(sentencia));
    } else if (modo == QLatin1String("C")) {
        CierraRanuraFichero();
    } else if (modo == QLatin1String("T")) {
        LineaSuelta(ruta, TraduceSentencia(sentencia));
    }
}

void EscribeSQL(const QString& ruta, const QString& modo, const QString& sentencia) {
    QString copia = sentencia;
    EscribeSQL(ruta, modo, copia);
}
