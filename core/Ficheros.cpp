#include "core/Ficheros.h"

#include <QFile>
#include <QHash>
#include <memory>
#include <utility>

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

std::optional<FalloEscritura>& Fallo() {
    static std::optional<FalloEscritura> fallo;
    return fallo;
}

bool Falla(const QFile& f) {
    AnotaFalloEscritura(f.fileName(), f.errorString());
    return false;
}

bool AbreRanura(const QString& ruta) {
    CierraRanuraFichero();
    auto f = std::make_unique<QFile>(texto::Ruta(ruta));
    // Append only: a missing file is created, its folder never is.
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) return Falla(*f);
    Ranura() = std::move(f);
    return true;
}

// One line in Windows-1252 ended by CRLF, flushed at once so that a process
// that ends abruptly loses no line already written. A full disk shows at the
// flush, when the bytes leave Qt's buffer.
bool EscribeLinea(const QString& linea) {
    QFile* f = Ranura().get();
    if (!f || !f->isOpen()) {
        AnotaFalloEscritura(QString(), QStringLiteral("no hay ningún fichero abierto"));
        return false;
    }
    QByteArray bytes = texto::ACp1252(linea);
    bytes.append("\r\n");
    if (f->write(bytes) != bytes.size() || !f->flush()) return Falla(*f);
    return true;
}

// The close reports what the last write left unreported.
bool CierraRanura() {
    auto& r = Ranura();
    if (!r) return true;
    r->close();
    const bool bien = r->error() == QFileDevice::NoError;
    if (!bien) Falla(*r);
    r.reset();
    return bien;
}

// Paths whose "T" lines go to memory (FicheroEnMemoria).
QHash<QString, QByteArray*>& EnMemoria() {
    static QHash<QString, QByteArray*> rutas;
    return rutas;
}

bool LineaSuelta(const QString& ruta, const QString& linea) {
    if (!EnMemoria().isEmpty()) {
        if (QByteArray* memoria = EnMemoria().value(texto::Ruta(ruta))) {
            memoria->append(texto::ACp1252(linea));
            memoria->append("\r\n");
            return true;
        }
    }
    if (!AbreRanura(ruta)) return false;
    const bool escrita = EscribeLinea(linea);
    return CierraRanura() && escrita;
}

bool EsModo(const QString& modo, const char* m) { return modo == QLatin1String(m); }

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

void CierraRanuraFichero() { CierraRanura(); }

std::optional<FalloEscritura> PrimerFalloEscritura() { return Fallo(); }

void OlvidaFalloEscritura() { Fallo().reset(); }

void AnotaFalloEscritura(const QString& ruta, const QString& motivo) {
    if (!Fallo()) Fallo() = FalloEscritura{ruta, motivo};
}

bool EscribeFichero(const QString& ruta, const QString& modo, const QString& texto) {
    if (EsModo(modo, "A")) return AbreRanura(ruta);
    if (EsModo(modo, "I")) return EscribeLinea(texto);
    if (EsModo(modo, "C")) return CierraRanura();
    if (EsModo(modo, "T")) return LineaSuelta(ruta, TraduceSQL(texto));
    if (EsModo(modo, "TC")) return LineaSuelta(ruta, texto);
    return true;
}

bool EscribeSQL(const QString& ruta, const QString& modo, QString& sentencia) {
    sentencia = PrefijoEnSentencia(sentencia, gPrefijoTablas);
    if (EsModo(modo, "A")) return AbreRanura(ruta);
    if (EsModo(modo, "I")) return EscribeLinea(TraduceSentencia(sentencia));
    if (EsModo(modo, "C")) return CierraRanura();
    if (EsModo(modo, "T")) return LineaSuelta(ruta, TraduceSentencia(sentencia));
    return true;
}

bool EscribeSQL(const QString& ruta, const QString& modo, const QString& sentencia) {
    QString copia = sentencia;
    return EscribeSQL(ruta, modo, copia);
}

ClaseImagen ClaseDeImagen(const QString& ruta) {
    QFile f(texto::Ruta(ruta));
    if (!f.exists()) return ClaseImagen::NoExiste;
    if (!f.open(QIODevice::ReadOnly)) return ClaseImagen::NoEsImagen;
    const QByteArray cabecera = f.read(8);
    if (cabecera.startsWith("\xFF\xD8\xFF")) return ClaseImagen::Jpeg;
    if (cabecera.startsWith("\x89PNG\r\n\x1A\n")) return ClaseImagen::Png;
    if (cabecera.startsWith("GIF87a") || cabecera.startsWith("GIF89a")) return ClaseImagen::Gif;
    return ClaseImagen::NoEsImagen;
}

FicheroEnMemoria::FicheroEnMemoria(const QString& ruta)
    : clave_(texto::Ruta(ruta)), anterior_(EnMemoria().value(clave_)) {
    EnMemoria().insert(clave_, &lineas_);
}

FicheroEnMemoria::~FicheroEnMemoria() {
    if (anterior_)
        EnMemoria().insert(clave_, anterior_);
    else
        EnMemoria().remove(clave_);
}

QByteArray FicheroEnMemoria::Toma() { return std::exchange(lineas_, QByteArray()); }
