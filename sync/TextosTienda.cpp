#include "sync/TextosTienda.h"

#include <vector>

#include "sync/RegistroVolcado.h"

namespace {

const QString kProhibidosNombre = QStringLiteral("<>;=#{}");

bool EsBlanco(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// The end of a tag's name, as a browser reads it: up to a blank, "/" or ">".
qsizetype FinNombre(const QString& html, qsizetype i) {
    while (i < html.size() && !EsBlanco(html[i]) && html[i] != u'/' && html[i] != u'>') ++i;
    return i;
}

// One attribute of a tag: where it stands in the tag's text, its name and
// its value (without quotes).
struct Atributo {
    qsizetype inicio = 0, fin = 0;
    QString nombre, valor;
};

// The attributes of the tag whose name ends at `i`, and the position after
// its ">" (the end of the text when it has none).
qsizetype LeeAtributos(const QString& html, qsizetype i, std::vector<Atributo>& atributos) {
    const qsizetype n = html.size();
    while (i < n) {
        while (i < n && (EsBlanco(html[i]) || html[i] == u'/')) ++i;
        if (i >= n) return n;
        if (html[i] == u'>') return i + 1;
        Atributo a;
        a.inicio = i;
        while (i < n && !EsBlanco(html[i]) && html[i] != u'/' && html[i] != u'>' &&
               (html[i] != u'=' || i == a.inicio))
            ++i;
        a.nombre = html.mid(a.inicio, i - a.inicio).toLower();
        qsizetype j = i;
        while (j < n && EsBlanco(html[j])) ++j;
        if (j < n && html[j] == u'=') {
            ++j;
            while (j < n && EsBlanco(html[j])) ++j;
            if (j < n && (html[j] == u'"' || html[j] == u'\'')) {
                const qsizetype cierre = html.indexOf(html[j], j + 1);
                const qsizetype fin = cierre < 0 ? n : cierre;
                a.valor = html.mid(j + 1, fin - j - 1);
                i = cierre < 0 ? n : cierre + 1;
            } else {
                const qsizetype desde = j;
                while (j < n && !EsBlanco(html[j]) && html[j] != u'>') ++j;
                a.valor = html.mid(desde, j - desde);
                i = j;
            }
        }
        a.fin = i;
        atributos.push_back(a);
    }
    return n;
}

// An attribute value as the browser reads it, for the scheme check:
// character references decoded, blanks and control characters gone, in
// lower case.
QString ValorLeido(const QString& valor) {
    QString r;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        QChar c = valor[i];
        if (c == u'&') {
            qsizetype j = i + 1;
            uint codigo = 0;
            bool numero = false;
            if (j < valor.size() && valor[j] == u'#') {
                ++j;
                const bool hex = j < valor.size() && (valor[j] == u'x' || valor[j] == u'X');
                if (hex) ++j;
                const qsizetype desde = j;
                while (j < valor.size() &&
                       (hex ? QStringLiteral("0123456789abcdefABCDEF").contains(valor[j])
                            : valor[j].isDigit()))
                    ++j;
                bool ok = false;
                codigo = valor.mid(desde, j - desde).toUInt(&ok, hex ? 16 : 10);
                numero = ok && j > desde;
            } else {
                static const std::pair<const char*, char> nombres[] = {
                    {"colon", ':'}, {"tab", '\t'}, {"newline", '\n'}};
                for (const auto& [nombre, car] : nombres) {
                    const QLatin1String l(nombre);
                    if (valor.mid(j, l.size()).compare(l, Qt::CaseInsensitive) == 0) {
                        j += l.size();
                        codigo = static_cast<uchar>(car);
                        numero = true;
                        break;
                    }
                }
            }
            if (numero) {
                if (j < valor.size() && valor[j] == u';') ++j;
                i = j - 1;
                c = codigo <= 0xFFFF ? QChar(static_cast<char16_t>(codigo)) : QChar(u'?');
            }
        }
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F) continue;
        r += c.toLower();
    }
    return r;
}

bool DireccionDeScript(const QString& valor) {
    const QString v = ValorLeido(valor);
    return v.startsWith(QLatin1String("javascript:")) || v.startsWith(QLatin1String("vbscript:"));
}

// The position after the element's closing tag "</nombre ...>", or the end of
// the text when it is never closed.
qsizetype FinElemento(const QString& html, qsizetype desde, const QString& nombre) {
    const QString buscado = QStringLiteral("</") + nombre;
    for (qsizetype i = html.indexOf(buscado, desde, Qt::CaseInsensitive); i >= 0;
         i = html.indexOf(buscado, i + 1, Qt::CaseInsensitive)) {
        const qsizetype tras = i + buscado.size();
        if (tras < html.size() && !EsBlanco(html[tras]) && html[tras] != u'/' && html[tras] != u'>')
            continue;
        const qsizetype cierre = html.indexOf(u'>', tras);
        return cierre < 0 ? html.size() : cierre + 1;
    }
    return html.size();
}

void Anota(QStringList& cambios, const QString& cambio) {
    if (!cambios.contains(cambio)) cambios << cambio;
}

}  // namespace

TextoLimpio NombreCatalogo(const QString& texto) {
    TextoLimpio r{texto, {}};
    QString vistos;
    for (QChar& c : r.texto) {
        if (!kProhibidosNombre.contains(c)) continue;
        if (!vistos.contains(c)) vistos += c;
        c = u' ';
    }
    if (!vistos.isEmpty())
        r.cambios << QStringLiteral(
                         "los caracteres «%1» no caben en un nombre de la tienda y se "
                         "cambian por blancos")
                         .arg(vistos);
    return r;
}

TextoLimpio DescripcionSegura(const QString& html) {
    TextoLimpio r;
    r.texto.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype abre = html.indexOf(u'<', i);
        if (abre < 0) {
            r.texto += QStringView(html).mid(i);
            break;
        }
        r.texto += QStringView(html).mid(i, abre - i);
        i = abre;
        // A comment is no markup the browser runs.
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype fin = html.indexOf(QLatin1String("-->"), i + 4);
            const qsizetype hasta = fin < 0 ? n : fin + 3;
            r.texto += QStringView(html).mid(i, hasta - i);
            i = hasta;
            continue;
        }
        const bool cierre = i + 1 < n && html[i + 1] == u'/';
        const qsizetype inicioNombre = i + (cierre ? 2 : 1);
        // "<" not followed by a letter is text ("a < b").
        if (inicioNombre >= n || !html[inicioNombre].isLetter()) {
            r.texto += html[i];
            ++i;
            continue;
        }
        const qsizetype finNombre = FinNombre(html, inicioNombre);
        const QString nombre = html.mid(inicioNombre, finNombre - inicioNombre).toLower();
        std::vector<Atributo> atributos;
        const qsizetype finEtiqueta = LeeAtributos(html, finNombre, atributos);
        if (nombre == QLatin1String("script") || nombre == QLatin1String("iframe")) {
            Anota(r.cambios, QStringLiteral("se quitan sus elementos %1").arg(nombre));
            i = cierre ? finEtiqueta : FinElemento(html, finEtiqueta, nombre);
            continue;
        }
        QString etiqueta = html.mid(i, finNombre - i);
        bool cambiada = false;
        for (const Atributo& a : atributos) {
            const bool evento = !cierre && a.nombre.size() > 2 && a.nombre.startsWith(u"on");
            const bool script = !cierre && DireccionDeScript(a.valor);
            if (evento) Anota(r.cambios, QStringLiteral("se quitan sus atributos on..."));
            if (script) Anota(r.cambios, QStringLiteral("se quitan sus direcciones javascript:"));
            if (evento || script) {
                cambiada = true;
                continue;
            }
            etiqueta += u' ' + html.mid(a.inicio, a.fin - a.inicio);
        }
        if (cambiada) {
            const bool sola = html.mid(i, finEtiqueta - i).trimmed().endsWith(QLatin1String("/>"));
            r.texto += etiqueta + (sola ? QStringLiteral(" />") : QStringLiteral(">"));
        } else {
            r.texto += QStringView(html).mid(i, finEtiqueta - i);
        }
        i = finEtiqueta;
    }
    return r;
}

TextoLimpio SinCaracteresControl(const QString& texto) {
    TextoLimpio r{texto, {}};
    QStringList puntos;
    for (QChar& c : r.texto) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F ||
                             (u >= 0x80 && u < 0xA0);
        if (!control) continue;
        const QString punto = QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
        if (!puntos.contains(punto)) puntos << punto;
        c = u' ';
    }
    if (!puntos.isEmpty())
        r.cambios << QStringLiteral("los caracteres de control %1 se cambian por blancos")
                         .arg(puntos.join(u' '));
    return r;
}

TextoLimpio LimpiaTextoTienda(const QString& campo, const QString& texto) {
    TextoLimpio r = SinCaracteresControl(texto);
    const QString tabla = campo.section(u'.', 0, 0), columna = campo.section(u'.', 1);
    const bool catalogo =
        tabla == QLatin1String("ps_product_lang") || tabla == QLatin1String("ps_category_lang");
    // A picture's legend is the product's name.
    const bool leyenda = campo == QLatin1String("ps_image_lang.legend");
    TextoLimpio otro;
    if ((catalogo && columna == QLatin1String("name")) || leyenda)
        otro = NombreCatalogo(r.texto);
    else if (catalogo && (columna == QLatin1String("description") ||
                          columna == QLatin1String("description_short")))
        otro = DescripcionSegura(r.texto);
    else
        return r;
    r.texto = otro.texto;
    r.cambios += otro.cambios;
    return r;
}

QString TextoParaTienda(RegistroVolcado& registro, const QString& quien, const QString& campo,
                        const QString& texto) {
    const TextoLimpio r = LimpiaTextoTienda(campo, texto);
    if (!r.cambios.isEmpty())
        registro.Avisa(quien + QStringLiteral(", campo ") + campo + QStringLiteral(": ") +
                       r.cambios.join(QStringLiteral("; ")));
    return r.texto;
}

QString Leyenda(const QString& nombre) {
    return LimpiaTextoTienda(QStringLiteral("ps_image_lang.legend"), nombre).texto;
}

QString ClaveTienda(const QString& texto) {
    QString k;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) k += c;
    k = k.toUpper();
    while (k.endsWith(QLatin1Char(' '))) k.chop(1);
    return k;
}
