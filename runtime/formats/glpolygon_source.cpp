// GLPolygon's description block and emitted creation code.
#include "glpolygon.h"

#include "c_locale_scope.h"
#include "source_emission.h"

#include <cstdio>
#include <string>

void GLPolygon::WriteDescription(FILE* f)
{
    if (!f)
        return;
    DisplayObject::WriteDescription(f);
    std::fputs("}\n", f);
}

void GLPolygon::WriteInitCode(FILE* f, bool comment)
{
    WritePolygonInitCode(f, comment);
}

namespace {

// The argument lines of a point array call, the last one closing it.
void WritePointArguments(FILE* f, const Vertex* points, int count)
{
    for (int i = 0; i < count; ++i)
        std::fprintf(f, "        %s%s", SourceReals("%10.4ff", points[i]).c_str(), i + 1 < count ? ",\n" : ");\n\n");
}

} // namespace

void GLPolygon::WritePolygonInitCode(FILE* f, bool comment)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    CLocaleScope cLocale;
    if (comment)
        std::fprintf(f, "    // Initialization code for GLPolygon %s\n", name);
    std::fprintf(f, "    %s = new GLPolygon();\n", name);
    // A polygon without vertices, texture coordinates or normals is what
    // new makes: its empty arrays need no call.
    if (vertices && vertexCount > 0) {
        std::fprintf(f, "    %s->VaSetVertices(%d,\n", name, vertexCount);
        for (int i = 0; i < vertexCount; ++i) {
            const Vertex& v = vertices[i];
            std::fprintf(f, "        %3d,%3d,%3d,%3d,%s%s", v.r, v.g, v.b, v.a, SourceReals("%10.4ff", v).c_str(),
                         i + 1 < vertexCount ? ",\n" : ");\n\n");
        }
    }
    // As many coordinates as the polygon holds, so that the code recreates
    // them all.
    if (texCoords && texCoordCount > 0) {
        std::fprintf(f, "    %s->VaSetTexCoords(%d,\n", name, texCoordCount);
        WritePointArguments(f, texCoords, texCoordCount);
    }
    if (normals && vertexCount > 0) {
        std::fprintf(f, "    %s->VaSetNormals(%d,\n", name, vertexCount);
        WritePointArguments(f, normals, vertexCount);
    }
    DisplayObject::WriteInitCode(f, comment);
}
