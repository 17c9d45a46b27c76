/*
 * Builds the instrument's picture as a tree of groups and textured polygons and owns every object
 * in it. The constructor fills the texture palette, and CreateObjects then makes the objects,
 * which refer to those textures by slot number. Each object is created, given its geometry and
 * attributes, and inserted into its group; the finished main group and a text object go into the
 * design itself. The control later turns, scrolls, shows or hides single parts through the member
 * pointers. The destructor deletes the parts one by one.
 */
#include "qro_class.h"

#include "image.h"
#include "qro_textures.h"
#include "texture_palette.h"
#include "truetype_font_list.h"

#include <cstddef>

namespace {

// Makes a heap image from a texture's description: its size and format along with its compressed
// pieces and their checksum. The raw pointer goes straight to the palette, and nothing in this
// file deletes it.
Image* NewImage(const QroTexture& texture)
{
    return new Image(texture.width, texture.height, texture.components, texture.glFormat, texture.compressedSize,
                     texture.pieces, texture.checksum);
}

} // namespace

// All object pointers start as null, so a design that is destroyed before CreateObjects has run
// deletes nothing.
qro_class::qro_class()
    : ComponentBase(false),
      R58_ADI_group(nullptr),
      R58_ADI_ball_group(nullptr),
      R58_ADI_ball(nullptr),
      R58_arrow_gauges(nullptr),
      R58_arrow_gauge1(nullptr),
      R58_arrow_gauge2(nullptr),
      R58_overlay(nullptr),
      R58_turn_coordinator(nullptr),
      R58_ADI_panel(nullptr),
      R58_bottom_indicator(nullptr),
      R58_horizon(nullptr),
      R58_off_flag1(nullptr),
      R58_off_flag2(nullptr),
      R58_off_flag3(nullptr),
      R58_vertical_indicator(nullptr),
      D16FD12(nullptr)
{
    // The palette gets its size before its slots are filled. Of the 50 slots only 0 and 1 receive
    // an image here.
    SetTexturePaletteSize(50);
    // Slot 0 serves the ball alone; all the other textured polygons take their piece of slot 1.
    texturePalette->SetImage(0, NewImage(qro_texture0));
    texturePalette->SetImage(1, NewImage(qro_texture1));
}

qro_class::~qro_class()
{
    // The exact reverse of the order of creation, so children go before the group that holds them:
    // both pointers before R58_arrow_gauges, and R58_ADI_group last. There is one delete for each
    // object made in CreateObjects, so a new part needs a line here too.
    delete D16FD12;
    delete R58_vertical_indicator;
    delete R58_off_flag3;
    delete R58_off_flag2;
    delete R58_off_flag1;
    delete R58_horizon;
    delete R58_bottom_indicator;
    delete R58_ADI_panel;
    delete R58_turn_coordinator;
    delete R58_overlay;
    delete R58_arrow_gauge2;
    delete R58_arrow_gauge1;
    delete R58_arrow_gauges;
    delete R58_ADI_ball;
    delete R58_ADI_ball_group;
    delete R58_ADI_group;
}

// Adds nothing to Group's version. The control's own Calculate names Group::Calculate outright and
// so does not pass through here.
void qro_class::Calculate(double seconds)
{
    Group::Calculate(seconds);
}

// Called as the last step of CreateObjects, when every object exists; empty, as this design has
// nothing to add then.
void qro_class::PostCreate()
{
}

// Runs once for each design, since a second run would overwrite the pointers to the first set of
// objects. Every part follows the same steps: create, set vertices and texture coordinates, set
// attributes, insert into a group, name the design as parent.
void qro_class::CreateObjects()
{
    Vertex D16FD12_box[4];
    Vertex D16FD12_location;

    TrueTypeFontList::Instance("");

    R58_ADI_group = new Group(false);
    // Set reads a variable argument list: an attribute followed by its values, repeated until
    // NULL. The compiler does not check it, so each attribute needs exactly its own number and
    // type of values; KVR_LOCATION, for one, takes three floating-point numbers. Without the NULL
    // the reading would run past the end.
    R58_ADI_group->Set(
        KVR_INSTANCE_NAME,           "R58_ADI_group",
        KVR_LOCATION,                314.7312f,368.5482f,0.0000f,
        NULL);

    // Holds only the ball, one level below the main group.
    R58_ADI_ball_group = new Group(false);
    R58_ADI_ball_group->Set(
        KVR_INSTANCE_NAME,           "R58_ADI_ball_group",
        KVR_LOCATION,                301.9048f,440.4771f,0.0000f,
        NULL);

    R58_ADI_ball = new GLPolygon();
    // The leading 4 is the number of vertices, and each vertex takes seven values: red, green,
    // blue, alpha, then x, y, z around the object's own origin. The count must match the rows that
    // follow. The ball's square is about 219 units wide and starts at its (+x, +y) corner.
    R58_ADI_ball->VaSetVertices(4,
         92, 92, 92,255,  109.4374f,  109.9372f,    0.0000f,
         92, 92, 92,255, -109.6366f,  109.7337f,    0.0000f,
         92, 92, 92,255, -109.4374f, -109.9370f,    0.0000f,
         92, 92, 92,255,  109.6367f, -109.7336f,    0.0000f);

    // Coordinates pair with vertices by position, so the smallest s and t fall on the (+x, +y)
    // corner, where most parts below have them at (-x, -y): the ball's image is applied half a
    // turn round. The t window is 0.1950 - 0.0324 = 0.1626 high, which at 0.0012912 per degree
    // shows about 126 degrees of pitch. These built values stand for pitch -180; at pitch 0 the
    // window lies at 0.2648 to 0.4274.
    R58_ADI_ball->VaSetTexCoords(4,
            0.0036f,    0.0324f,    0.0000f,
            0.6183f,    0.0324f,    0.0000f,
            0.6183f,    0.1950f,    0.0000f,
            0.0036f,    0.1950f,    0.0000f);

    // The rotation point is off the origin, so a roll turns the ball about that point and not
    // about the middle of its square. The ball is also the only part mapped with
    // TEXTURE_MAP_DECAL; the other textured parts use TEXTURE_MAP_REPLACE.
    R58_ADI_ball->Set(
        KVR_INSTANCE_NAME,           "R58_ADI_ball",
        KVR_LOCATION,                164.4012f,189.1782f,0.0000f,
        KVR_ROTATION_POINT,          -1.2221f,-5.8707f,0.0000f,
        KVR_TEXTURE_INDEX,           0,
        KVR_TEXTURE_REPEAT,          TRUE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_DECAL,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_COLOR,                   70,70,70,255,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_ball_group->Group::InsertObject(R58_ADI_ball);
    // The parent is set to the design, not to the group that now holds the object. Each part
    // inserted into a group below gets the same call after its insertion.
    R58_ADI_ball->Parent(this);

    R58_ADI_group->Group::InsertObject(R58_ADI_ball_group);
    R58_ADI_ball_group->Parent(this);

    // Groups the two roll pointers, so that the control turns both with one rotation of the group
    // about the group's rotation point.
    R58_arrow_gauges = new Group(false);
    R58_arrow_gauges->Set(
        KVR_INSTANCE_NAME,           "R58_arrow_gauges",
        KVR_LOCATION,                163.9410f,205.4441f,0.0000f,
        KVR_ROTATION_POINT,          -1.3220f,-18.2474f,0.0000f,
        NULL);

    // The first pointer, at y 98.6; its partner sits at y 277.2, on the other side of the group.
    R58_arrow_gauge1 = new GLPolygon();
    R58_arrow_gauge1->VaSetVertices(4,
        255,255,255,255,   -9.0805f,  -11.8702f,    0.0000f,
        255,255,255,255,    9.0974f,  -11.8546f,    0.0000f,
        255,255,255,255,    9.0866f,   11.8691f,    0.0000f,
        255,255,255,255,   -9.0920f,   11.8551f,    0.0000f);

    R58_arrow_gauge1->VaSetTexCoords(4,
            0.6281f,    0.0751f,    0.0000f,
            0.6497f,    0.0751f,    0.0000f,
            0.6497f,    0.1232f,    0.0000f,
            0.6281f,    0.1232f,    0.0000f);

    R58_arrow_gauge1->Set(
        KVR_INSTANCE_NAME,           "R58_arrow_gauge1",
        KVR_LOCATION,                163.1912f,98.6482f,0.0000f,
        KVR_ROTATION_POINT,          -1.6235f,0.0297f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_arrow_gauges->Group::InsertObject(R58_arrow_gauge1);
    R58_arrow_gauge1->Parent(this);

    R58_arrow_gauge2 = new GLPolygon();
    // The same corners as the first pointer with the signs of y swapped, while the texture
    // coordinates stay the same. Both pointers thus show one piece of the texture, the second one
    // upside down.
    R58_arrow_gauge2->VaSetVertices(4,
        255,255,255,255,   -9.0805f,   11.8702f,    0.0000f,
        255,255,255,255,    9.0974f,   11.8546f,    0.0000f,
        255,255,255,255,    9.0866f,  -11.8691f,    0.0000f,
        255,255,255,255,   -9.0920f,  -11.8551f,    0.0000f);

    R58_arrow_gauge2->VaSetTexCoords(4,
            0.6281f,    0.0751f,    0.0000f,
            0.6497f,    0.0751f,    0.0000f,
            0.6497f,    0.1232f,    0.0000f,
            0.6281f,    0.1232f,    0.0000f);

    R58_arrow_gauge2->Set(
        KVR_INSTANCE_NAME,           "R58_arrow_gauge2",
        KVR_LOCATION,                164.1912f,277.2076f,0.0000f,
        KVR_ROTATION_POINT,          -1.6235f,-0.0297f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_arrow_gauges->Group::InsertObject(R58_arrow_gauge2);
    R58_arrow_gauge2->Parent(this);

    // Inserted into the main group second, after the ball's group. All vertices in this design
    // have z = 0, so depth does not separate the parts, and the order of these insertions is the
    // only order the code gives them. Keep it when adding a part.
    R58_ADI_group->Group::InsertObject(R58_arrow_gauges);
    R58_arrow_gauges->Parent(this);

    // A fixed strip; from here on, each part's texture coordinates cut its own rectangle out of
    // the shared texture in slot 1.
    R58_overlay = new GLPolygon();
    R58_overlay->VaSetVertices(4,
        255,255,255,255,  -65.2134f,  -12.0967f,    0.0000f,
        255,255,255,255,   65.2134f,  -12.0967f,    0.0000f,
        255,255,255,255,   65.2134f,   12.0967f,    0.0000f,
        255,255,255,255,  -65.2134f,   12.0967f,    0.0000f);

    R58_overlay->VaSetTexCoords(4,
            0.5728f,    0.4411f,    0.0000f,
            0.7586f,    0.4411f,    0.0000f,
            0.7586f,    0.5076f,    0.0000f,
            0.5728f,    0.5076f,    0.0000f);

    R58_overlay->Set(
        KVR_INSTANCE_NAME,           "R58_overlay",
        KVR_LOCATION,                162.6497f,58.1688f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_overlay);
    R58_overlay->Parent(this);

    // Lies across the overlay: it covers y 43.6 to 64.6, the overlay y 46.1 to 70.3. It is
    // inserted after the overlay for that reason worth keeping in mind when the two are moved.
    R58_turn_coordinator = new GLPolygon();
    R58_turn_coordinator->VaSetVertices(4,
        255,255,255,255,  -11.0000f,  -10.4881f,    0.0000f,
        255,255,255,255,   11.0000f,  -10.4881f,    0.0000f,
        255,255,255,255,   11.0000f,   10.4880f,    0.0000f,
        255,255,255,255,  -11.0000f,   10.4880f,    0.0000f);

    R58_turn_coordinator->VaSetTexCoords(4,
            0.6909f,    0.0755f,    0.0000f,
            0.7217f,    0.0755f,    0.0000f,
            0.7217f,    0.1182f,    0.0000f,
            0.6909f,    0.1182f,    0.0000f);

    R58_turn_coordinator->Set(
        KVR_INSTANCE_NAME,           "R58_turn_coordinator",
        KVR_LOCATION,                161.2543f,54.0763f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_turn_coordinator);
    R58_turn_coordinator->Parent(this);

    // The location equals half the panel's size, so its lower corner falls on 0, 0 of the main
    // group: 165.3723 - 165.3723 and 177.5192 - 177.5192. The panel therefore spans about 330.7 by
    // 355.0, and the locations of the other parts in the group can be read as positions on it.
    R58_ADI_panel = new GLPolygon();
    R58_ADI_panel->VaSetVertices(4,
        255,255,255,255, -165.3723f, -177.5192f,    0.0000f,
        255,255,255,255,  165.3718f, -177.5192f,    0.0000f,
        255,255,255,255,  165.3718f,  177.5181f,    0.0000f,
        255,255,255,255, -165.3723f,  177.5181f,    0.0000f);

    R58_ADI_panel->VaSetTexCoords(4,
            0.0064f,    0.0115f,    0.0000f,
            0.4742f,    0.0115f,    0.0000f,
            0.4742f,    0.9923f,    0.0000f,
            0.0064f,    0.9923f,    0.0000f);

    R58_ADI_panel->Set(
        KVR_INSTANCE_NAME,           "R58_ADI_panel",
        KVR_LOCATION,                165.3723f,177.5192f,0.0000f,
        KVR_ROTATION_POINT,          -2.8402f,6.3053f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_COLOR,                   255,2,28,255,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_ADI_panel);
    R58_ADI_panel->Parent(this);

    // Ends at y 31.2835 + 11.2347 = 42.52, just short of the turn coordinator, which begins at
    // 43.59.
    R58_bottom_indicator = new GLPolygon();
    R58_bottom_indicator->VaSetVertices(4,
        255,255,255,255,   -9.0834f,  -11.2346f,    0.0000f,
        255,255,255,255,    9.0834f,  -11.2346f,    0.0000f,
        255,255,255,255,    9.0834f,   11.2347f,    0.0000f,
        255,255,255,255,   -9.0834f,   11.2347f,    0.0000f);

    R58_bottom_indicator->VaSetTexCoords(4,
            0.6952f,    0.2863f,    0.0000f,
            0.7210f,    0.2863f,    0.0000f,
            0.7210f,    0.3480f,    0.0000f,
            0.6952f,    0.3480f,    0.0000f);

    R58_bottom_indicator->Set(
        KVR_INSTANCE_NAME,           "R58_bottom_indicator",
        KVR_LOCATION,                163.2056f,31.2835f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_bottom_indicator);
    R58_bottom_indicator->Parent(this);

    // Drawn at the panel's texture scale: 214.5 / 0.3034 and 330.7 / 0.4678 both give about 707
    // units for the full width of the texture. Change the size and the texture rectangle together,
    // or the piece is stretched.
    R58_horizon = new GLPolygon();
    R58_horizon->VaSetVertices(4,
        255,255,255,255, -107.2500f,  -15.5000f,    0.0000f,
        255,255,255,255,  107.2500f,  -15.5000f,    0.0000f,
        255,255,255,255,  107.2500f,   15.5000f,    0.0000f,
        255,255,255,255, -107.2500f,   15.5000f,    0.0000f);

    R58_horizon->VaSetTexCoords(4,
            0.4896f,    0.9084f,    0.0000f,
            0.7930f,    0.9084f,    0.0000f,
            0.7930f,    0.9940f,    0.0000f,
            0.4896f,    0.9940f,    0.0000f);

    // The only textured polygon here that sets no KVR_ALPHAMODE, so it keeps the mode a GLPolygon
    // starts with.
    R58_horizon->Set(
        KVR_INSTANCE_NAME,           "R58_horizon",
        KVR_LOCATION,                162.0042f,174.0882f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          TRUE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_COLOR,                   255,255,255,255,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_horizon);
    R58_horizon->Parent(this);

    // The three flags are separate polygons because the control shows and hides each one by its
    // own pointer. Hiding leaves the object in the group, so it keeps its place in the order.
    R58_off_flag1 = new GLPolygon();
    R58_off_flag1->VaSetVertices(4,
        255,255,255,255,  -19.7712f,  -29.4922f,    0.0000f,
        255,255,255,255,   19.7707f,  -29.4922f,    0.0000f,
        255,255,255,255,   19.7707f,   29.4912f,    0.0000f,
        255,255,255,255,  -19.7712f,   29.4912f,    0.0000f);

    R58_off_flag1->VaSetTexCoords(4,
            0.5051f,    0.4808f,    0.0000f,
            0.5614f,    0.4808f,    0.0000f,
            0.5614f,    0.6428f,    0.0000f,
            0.5051f,    0.6428f,    0.0000f);

    R58_off_flag1->Set(
        KVR_INSTANCE_NAME,           "R58_off_flag1",
        KVR_LOCATION,                75.4346f,134.1829f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_off_flag1);
    R58_off_flag1->Parent(this);

    // Stands next to the first flag, with its right edge at 95.21 like that flag's. Their texture
    // pieces are neighbours too: the first ends at t 0.6428 and this one begins at 0.6434, so
    // widening either rectangle would bring in part of the other.
    R58_off_flag2 = new GLPolygon();
    R58_off_flag2->VaSetVertices(4,
        255,255,255,255,  -17.4550f,  -14.8079f,    0.0000f,
        255,255,255,255,   17.4561f,  -14.8079f,    0.0000f,
        255,255,255,255,   17.4561f,   14.8088f,    0.0000f,
        255,255,255,255,  -17.4550f,   14.8088f,    0.0000f);

    R58_off_flag2->VaSetTexCoords(4,
            0.5124f,    0.6434f,    0.0000f,
            0.5621f,    0.6434f,    0.0000f,
            0.5621f,    0.7247f,    0.0000f,
            0.5124f,    0.7247f,    0.0000f);

    R58_off_flag2->Set(
        KVR_INSTANCE_NAME,           "R58_off_flag2",
        KVR_LOCATION,                77.7553f,177.2635f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_off_flag2);
    R58_off_flag2->Parent(this);

    // Set apart from the other two, near the horizontal middle of the panel at x 164.4.
    R58_off_flag3 = new GLPolygon();
    R58_off_flag3->VaSetVertices(4,
        255,255,255,255,  -20.0638f,  -14.9109f,    0.0000f,
        255,255,255,255,   20.0638f,  -14.9109f,    0.0000f,
        255,255,255,255,   20.0638f,   14.9115f,    0.0000f,
        255,255,255,255,  -20.0638f,   14.9115f,    0.0000f);

    R58_off_flag3->VaSetTexCoords(4,
            0.6228f,    0.5902f,    0.0000f,
            0.6800f,    0.5902f,    0.0000f,
            0.6800f,    0.6722f,    0.0000f,
            0.6228f,    0.6722f,    0.0000f);

    R58_off_flag3->Set(
        KVR_INSTANCE_NAME,           "R58_off_flag3",
        KVR_LOCATION,                164.4273f,294.3610f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_off_flag3);
    R58_off_flag3->Parent(this);

    // Shown and hidden through the control's R58vertical property. It is the last part inserted
    // into the main group, after the flags.
    R58_vertical_indicator = new GLPolygon();
    R58_vertical_indicator->VaSetVertices(4,
        255,255,255,255,  -11.1991f,  -11.7999f,    0.0000f,
        255,255,255,255,   11.1986f,  -11.7999f,    0.0000f,
        255,255,255,255,   11.1986f,   11.7991f,    0.0000f,
        255,255,255,255,  -11.1991f,   11.7991f,    0.0000f);

    R58_vertical_indicator->VaSetTexCoords(4,
            0.5210f,    0.3152f,    0.0000f,
            0.5486f,    0.3152f,    0.0000f,
            0.5486f,    0.3507f,    0.0000f,
            0.5210f,    0.3507f,    0.0000f);

    R58_vertical_indicator->Set(
        KVR_INSTANCE_NAME,           "R58_vertical_indicator",
        KVR_LOCATION,                50.7580f,180.8967f,0.0000f,
        KVR_TEXTURE_INDEX,           1,
        KVR_TEXTURE_REPEAT,          FALSE,
        KVR_TEXTURE_MAP_MODE,        TEXTURE_MAP_REPLACE,
        KVR_TEXTURE_MIN_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_TEXTURE_MAG_FILTER,      TEXTURE_FILTER_LINEAR,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        KVR_ALPHAMODE,               ALPHA_MODE_2_LEVEL,
        NULL);

    R58_ADI_group->Group::InsertObject(R58_vertical_indicator);
    R58_vertical_indicator->Parent(this);

    // The main group joins the design only now, with all its children in place. It and the text
    // below are the two objects the design holds directly.
    DisplayFrame::InsertObject(R58_ADI_group);

    // The text's box, 37 by 26, is given from its own corner at 0, 0; the location places it in
    // the design.
    D16FD12_box[0] = Vertex(0.0000f, 0.0000f, 0.0000f);
    D16FD12_box[1] = Vertex(37.0000f, 0.0000f, 0.0000f);
    D16FD12_box[2] = Vertex(37.0000f, 26.0000f, 0.0000f);
    D16FD12_box[3] = Vertex(0.0000f, 26.0000f, 0.0000f);
    D16FD12_location = Vertex(250.0000f, 300.0000f, 0.0000f);
    D16FD12 = new Text(D16FD12_location, D16FD12_box, 4, "qro", "Arial", 18, 5.0000f, this, FALSE);
    // The location repeats the one passed to the constructor, so a move of the text has to change
    // both.
    D16FD12->Set(
        KVR_INSTANCE_NAME,           "D16FD12",
        KVR_LOCATION,                250.0000f,300.0000f,0.0000f,
        KVR_POLYGON_MODE,            POLY_MODE_FILLED,
        NULL);
    D16FD12->SetBackgroundColor(255, 255, 255, 255);
    D16FD12->SetTextColor(200, 34, 15, 255);
    DisplayFrame::InsertObject(D16FD12);

    // Comes after both direct insertions, so that the whole design is there when it runs;
    // PostCreate follows and sees the final state.
    NormalizeOrigin();
    PostCreate();
}
