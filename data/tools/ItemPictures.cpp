// The item kinds' pictures: the item as carried (40 x 40) and the same drawing smaller
// for a guest's request bubble (32 x 32). Each kind is a few flat shapes in a 40-unit
// box, outlined in the dark of every picture.

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

// One flat shape of an item picture and the colour it is filled with, both in the 40-unit box.
struct Layer {
    Shape shape;
    Colour colour;
};

// The dark that every layer is outlined in; the alarm clock's hands are also filled with it, so
// their fill and outline merge into one solid stroke.
const Colour kOutline = Rgb(0x1B1026);

// Returns the kind's layers back to front: DrawLayers paints them in this order, so each later
// layer covers the ones before it. Each call builds a new vector. Coordinates lie in the 40-unit
// box, with the origin at the top left and y growing downwards.
std::vector<Layer> ItemLayers(ItemPicture kind)
{
    switch (kind) {
    case ItemPicture::Drink:  // a glass of red juice with a straw
        // The straw comes first so that the glass hides its lower end. The juice is a smaller
        // trapezoid on the glass that starts at y 18, so the pale glass shows above it and along
        // its sides.
        return {{Polygon({{24.0f, 2.0f}, {27.0f, 3.0f}, {22.0f, 14.0f}, {19.5f, 13.0f}}), Rgb(0x6FD0F0)},
                {Polygon({{10.0f, 10.0f}, {30.0f, 10.0f}, {27.0f, 36.0f}, {13.0f, 36.0f}}), Rgb(0xE8F4FA)},
                {Polygon({{11.5f, 18.0f}, {28.5f, 18.0f}, {26.5f, 34.0f}, {13.5f, 34.0f}}), Rgb(0xD8344A)}};
    case ItemPicture::Food:  // a plate with a roast leg
        return {{Ellipse(20.0f, 29.0f, 17.0f, 7.0f), Rgb(0xF2F0EA)},
                {Ellipse(18.0f, 22.0f, 10.0f, 7.0f), Rgb(0xB8662A)},
                {Union({Rectangle(26.0f, 19.0f, 34.0f, 22.0f), Circle(34.5f, 19.0f, 2.2f), Circle(34.5f, 22.5f, 2.2f)}),
                 Rgb(0xFFF4DC)}};
    case ItemPicture::Book:  // a closed book, its pages showing
        return {{RoundedRectangle(8.0f, 6.0f, 32.0f, 34.0f, 2.0f), Rgb(0x3A5FC8)},
                {Rectangle(27.0f, 9.0f, 31.0f, 32.0f), Rgb(0xFFF8E8)},
                {Rectangle(11.0f, 6.0f, 14.0f, 34.0f), Rgb(0x22388A)},
                {Rectangle(17.0f, 13.0f, 25.0f, 16.0f), Rgb(0xFFD54A)}};
    // The brew is the inner circle cut below y 22: with radius 9.5 about y 25 it fills y 22 to
    // 34.5, giving a flat surface with empty glass above it.
    case ItemPicture::Potion:  // a round flask of green brew
        return {{Rectangle(16.0f, 4.0f, 24.0f, 9.0f), Rgb(0x9A6A3A)},
                {Union({Rectangle(17.0f, 8.0f, 23.0f, 16.0f), Circle(20.0f, 25.0f, 11.0f)}), Rgb(0xE8F4FA)},
                {Difference(Circle(20.0f, 25.0f, 9.5f), Rectangle(0.0f, 0.0f, 40.0f, 22.0f)), Rgb(0x4CCB5A)}};
    // The ribbon's cross and the bow share one colour but are separate layers, so each gets its
    // own outline where they meet the box.
    case ItemPicture::Gift:  // a box with a ribbon and a bow
        return {{Rectangle(7.0f, 14.0f, 33.0f, 36.0f), Rgb(0xC84AB8)},
                {Union({Rectangle(18.0f, 14.0f, 22.0f, 36.0f), Rectangle(7.0f, 22.0f, 33.0f, 26.0f)}), Rgb(0xFFD54A)},
                {Union({Ellipse(15.0f, 10.0f, 5.0f, 3.5f), Ellipse(25.0f, 10.0f, 5.0f, 3.5f)}), Rgb(0xFFD54A)}};
    // Rim, then a smaller face on it, then a mark made of one upright and two crossbars.
    case ItemPicture::Cash:  // a gold coin
        return {{Circle(20.0f, 20.0f, 15.0f), Rgb(0xF0B82A)},
                {Circle(20.0f, 20.0f, 10.5f), Rgb(0xFFD54A)},
                {Union({Rectangle(18.5f, 12.0f, 21.5f, 28.0f), Rectangle(15.0f, 14.0f, 25.0f, 17.0f),
                        Rectangle(15.0f, 23.0f, 25.0f, 26.0f)}),
                 Rgb(0xB07A10)}};
    // The bells are drawn first so that the body covers their lower halves. The white dial at
    // radius 10.5 leaves a red band 3.5 units wide.
    case ItemPicture::WakeUp:  // an alarm clock
        return {{Union({Circle(10.0f, 9.0f, 5.0f), Circle(30.0f, 9.0f, 5.0f)}), Rgb(0xE0C050)},
                {Circle(20.0f, 22.0f, 14.0f), Rgb(0xD8344A)},
                {Circle(20.0f, 22.0f, 10.5f), Rgb(0xFFFFFF)},
                {Union({Rectangle(19.0f, 14.0f, 21.0f, 23.0f), Rectangle(19.0f, 21.0f, 26.0f, 23.0f)}), kOutline}};
    case ItemPicture::Elvis:  // a microphone
        return {{Polygon({{18.0f, 18.0f}, {22.0f, 18.0f}, {21.0f, 37.0f}, {19.0f, 37.0f}}), Rgb(0x404048)},
                {Circle(20.0f, 12.0f, 8.0f), Rgb(0xC0C4D0)},
                {Rectangle(14.0f, 11.0f, 26.0f, 13.0f), Rgb(0x808494)}};
    case ItemPicture::Flasher:  // a lightning flash
        return {{Polygon({{23.0f, 2.0f}, {9.0f, 22.0f}, {19.0f, 22.0f}, {15.0f, 38.0f}, {31.0f, 16.0f}, {21.0f, 16.0f}}),
                 Rgb(0xFFE040)}};
    case ItemPicture::Laundry:  // a tied laundry sack
        return {{Union({Ellipse(20.0f, 25.0f, 13.0f, 11.0f), Polygon({{15.0f, 15.0f}, {25.0f, 15.0f}, {22.0f, 9.0f}, {18.0f, 9.0f}})}),
                 Rgb(0xE8E0D0)},
                {Union({Ellipse(16.0f, 6.0f, 4.0f, 3.0f), Ellipse(24.0f, 6.0f, 4.0f, 3.0f)}), Rgb(0xE8E0D0)},
                {Rectangle(16.5f, 12.0f, 23.5f, 14.0f), Rgb(0x5A8AC8)}};
    case ItemPicture::IgorMess:  // a brown stain
        return {{Union({Ellipse(20.0f, 26.0f, 15.0f, 8.0f), Circle(12.0f, 21.0f, 5.0f), Circle(27.0f, 20.0f, 6.0f)}),
                 Rgb(0x7A5030)},
                {Ellipse(24.0f, 19.0f, 2.5f, 1.5f), Rgb(0xA07850)}};
    case ItemPicture::IgorPool:  // a puddle under falling drops
        return {{Ellipse(20.0f, 30.0f, 16.0f, 6.0f), Rgb(0x4A9AE0)},
                {Union({Ellipse(13.0f, 14.0f, 3.0f, 4.5f), Ellipse(26.0f, 10.0f, 3.0f, 4.5f)}), Rgb(0x7AC0F4)}};
    case ItemPicture::Cat:  // a black cat's head
        return {{Union({Circle(20.0f, 22.0f, 12.0f), Polygon({{9.0f, 18.0f}, {10.0f, 5.0f}, {18.0f, 12.0f}}),
                        Polygon({{31.0f, 18.0f}, {30.0f, 5.0f}, {22.0f, 12.0f}})}),
                 Rgb(0x303040)},
                {Union({Ellipse(15.5f, 21.0f, 2.5f, 3.0f), Ellipse(24.5f, 21.0f, 2.5f, 3.0f)}), Rgb(0xB8E040)}};
    // The bun is drawn before the face so that only its top shows. The hair band then covers the
    // face's upper edge.
    case ItemPicture::Granny:  // a grey head with a bun and round glasses
        return {{Circle(20.0f, 8.0f, 5.0f), Rgb(0xC8C8D0)},
                {Circle(20.0f, 22.0f, 13.0f), Rgb(0xF0C8A8)},
                {Union({Ellipse(20.0f, 12.0f, 13.0f, 5.0f)}), Rgb(0xC8C8D0)},
                {Union({Circle(15.0f, 23.0f, 3.5f), Circle(25.0f, 23.0f, 3.5f)}), Rgb(0xE8F4FA)}};
    case ItemPicture::GrannyAnnoy:  // a ball of wool with two needles
        return {{Union({Polygon({{8.0f, 6.0f}, {10.0f, 5.0f}, {30.0f, 34.0f}, {28.0f, 35.0f}}),
                        Polygon({{32.0f, 6.0f}, {30.0f, 5.0f}, {10.0f, 34.0f}, {12.0f, 35.0f}})}),
                 Rgb(0xB0B0B8)},
                {Circle(20.0f, 23.0f, 11.0f), Rgb(0xE86AA0)},
                {Difference(Circle(20.0f, 23.0f, 7.0f), Circle(18.0f, 21.0f, 6.0f)), Rgb(0xB03A70)}};
    case ItemPicture::ElvisAnnoy:  // two joined notes
        return {{Union({Ellipse(12.0f, 31.0f, 5.0f, 4.0f), Ellipse(28.0f, 27.0f, 5.0f, 4.0f),
                        Rectangle(15.0f, 8.0f, 17.5f, 31.0f), Rectangle(31.0f, 4.0f, 33.5f, 27.0f),
                        Polygon({{15.0f, 8.0f}, {33.5f, 4.0f}, {33.5f, 9.0f}, {15.0f, 13.0f}})}),
                 Rgb(0x7A4AD8)}};
    case ItemPicture::DevilAnnoy:  // a flame
        return {{Polygon({{20.0f, 2.0f}, {31.0f, 18.0f}, {32.0f, 28.0f}, {26.0f, 36.0f}, {14.0f, 36.0f}, {8.0f, 28.0f},
                          {10.0f, 16.0f}, {15.0f, 20.0f}}),
                 Rgb(0xF0602A)},
                {Polygon({{20.0f, 16.0f}, {26.0f, 27.0f}, {23.0f, 34.0f}, {17.0f, 34.0f}, {14.0f, 28.0f}}), Rgb(0xFFD54A)}};
    // Cutting away everything from y 28 down keeps only the upper half of the ellipse, an arch
    // from y 16 to 28 that stands on the base bar. The teeth zigzag between y 20 and 28, in front
    // of the arch.
    case ItemPicture::Trap:  // a sprung trap with teeth
        return {{Rectangle(6.0f, 28.0f, 34.0f, 33.0f), Rgb(0x707480)},
                {Difference(Ellipse(20.0f, 28.0f, 14.0f, 12.0f), Rectangle(0.0f, 28.0f, 40.0f, 40.0f)), Rgb(0x9098A8)},
                {Polygon({{10.0f, 28.0f}, {13.0f, 21.0f}, {16.0f, 28.0f}, {19.0f, 20.0f}, {22.0f, 28.0f}, {25.0f, 20.0f},
                          {28.0f, 28.0f}, {30.0f, 22.0f}, {32.0f, 28.0f}}),
                 Rgb(0xF2F0EA)}};
    // The crescent is the disc minus a second disc shifted up and to the right, leaving a bright
    // arc open towards the star.
    case ItemPicture::Sleepwalk:  // a crescent moon and a star
        return {{Difference(Circle(18.0f, 22.0f, 13.0f), Circle(25.0f, 17.0f, 11.0f)), Rgb(0xFFE89A)},
                {Polygon({{31.0f, 4.0f}, {32.5f, 9.0f}, {37.0f, 10.0f}, {32.5f, 11.5f}, {31.0f, 16.0f}, {29.5f, 11.5f},
                          {25.0f, 10.0f}, {29.5f, 9.0f}}),
                 Rgb(0xFFFFFF)}};
    case ItemPicture::Luggage:  // a suitcase
        // The handle is a rounded rectangle with a slot cut from its lower middle, which leaves an
        // arch. The case starts at y 12, so it hides the handle's last two units.
        return {{Difference(RoundedRectangle(14.0f, 6.0f, 26.0f, 14.0f, 3.0f), Rectangle(17.0f, 9.0f, 23.0f, 14.0f)),
                 Rgb(0x5A3A20)},
                {RoundedRectangle(5.0f, 12.0f, 35.0f, 35.0f, 3.0f), Rgb(0xA86A34)},
                {Union({Rectangle(11.0f, 12.0f, 14.0f, 35.0f), Rectangle(26.0f, 12.0f, 29.0f, 35.0f)}), Rgb(0x7A4A22)}};
    case ItemPicture::Perfume:  // a cut-glass bottle of violet scent with a puffer
        return {{Polygon({{27.0f, 9.0f}, {33.0f, 5.0f}, {34.0f, 7.0f}, {28.0f, 11.0f}}), Rgb(0x9A6AC8)},
                {Ellipse(35.0f, 6.0f, 4.0f, 3.5f), Rgb(0xF07AB0)},
                {Rectangle(16.0f, 6.0f, 24.0f, 12.0f), Rgb(0xE8B93A)},
                {Polygon({{12.0f, 14.0f}, {28.0f, 14.0f}, {32.0f, 24.0f}, {27.0f, 36.0f}, {13.0f, 36.0f}, {8.0f, 24.0f}}),
                 Rgb(0xE8E4FA)},
                {Polygon({{12.0f, 22.0f}, {28.0f, 22.0f}, {30.0f, 25.0f}, {26.0f, 34.0f}, {14.0f, 34.0f}, {10.0f, 25.0f}}),
                 Rgb(0xA85AD8)}};
    case ItemPicture::Charm:  // a gold amulet with a red stone on its chain
        return {{Difference(Ellipse(20.0f, 12.0f, 10.0f, 9.0f), Ellipse(20.0f, 12.0f, 7.5f, 6.5f)), Rgb(0xC8A040)},
                {Circle(20.0f, 26.0f, 11.0f), Rgb(0xE8B93A)},
                {Polygon({{20.0f, 19.0f}, {26.0f, 26.0f}, {20.0f, 33.0f}, {14.0f, 26.0f}}), Rgb(0xD8283A)},
                {Circle(18.5f, 24.5f, 1.5f), Rgb(0xFFB0B8)}};
    case ItemPicture::LaundrySpecial:  // a velvet laundry sack with a gold star, washed with care
        return {{Union({Ellipse(20.0f, 25.0f, 13.0f, 11.0f), Polygon({{15.0f, 15.0f}, {25.0f, 15.0f}, {22.0f, 9.0f}, {18.0f, 9.0f}})}),
                 Rgb(0x7A3AA8)},
                {Union({Ellipse(16.0f, 6.0f, 4.0f, 3.0f), Ellipse(24.0f, 6.0f, 4.0f, 3.0f)}), Rgb(0x7A3AA8)},
                {Rectangle(16.5f, 12.0f, 23.5f, 14.0f), Rgb(0xE8B93A)},
                {Polygon({{20.0f, 18.0f}, {22.0f, 23.0f}, {27.0f, 23.5f}, {23.0f, 27.0f}, {24.5f, 32.0f}, {20.0f, 29.0f},
                          {15.5f, 32.0f}, {17.0f, 27.0f}, {13.0f, 23.5f}, {18.0f, 23.0f}}),
                 Rgb(0xFFD54A)}};
    case ItemPicture::Yeti:  // a big comb, a tuft of white fur caught in its teeth
        return {{RoundedRectangle(6.0f, 10.0f, 34.0f, 17.0f, 2.5f), Rgb(0xC88A4A)},
                {Union({Rectangle(7.5f, 16.0f, 10.0f, 32.0f), Rectangle(12.5f, 16.0f, 15.0f, 32.0f),
                        Rectangle(17.5f, 16.0f, 20.0f, 32.0f), Rectangle(22.5f, 16.0f, 25.0f, 32.0f),
                        Rectangle(27.5f, 16.0f, 30.0f, 32.0f)}),
                 Rgb(0xC88A4A)},
                {Union({Ellipse(24.0f, 28.0f, 7.0f, 4.0f), Ellipse(29.0f, 33.0f, 4.0f, 3.0f)}), Rgb(0xF4F6FA)}};
    }
    // Reached only for kinds that no case above handles: the picture is left blank.
    return {};
}

// Paints every layer of a kind at the given scale. Each layer's outline is drawn just before its
// fill, so the outline also falls across the layers beneath it and marks the edges between parts,
// not only the picture's rim.
void DrawLayers(Canvas& canvas, ItemPicture kind, float scale, float outline)
{
    for (const Layer& layer : ItemLayers(kind)) {
        // Scaling about the origin with no offset maps the 40-unit box onto 0..40×scale, so the
        // picture keeps its top-left corner.
        const Shape shape = Placed(layer.shape, 0.0f, 0.0f, scale);
        // Growing after scaling makes the outline width a canvas distance, so it does not shrink
        // along with the shape.
        canvas.Fill(Grown(shape, outline), kOutline);
        canvas.Fill(shape, layer.colour);
    }
}

}  // namespace

void DrawItemPicture(Canvas& canvas, ItemPicture kind)
{
    // At full size, for example, the coin's rim spans 5 to 35 and its outline reaches 3.5 to 36.5,
    // which stays inside the 40 × 40 picture.
    DrawLayers(canvas, kind, 1.0f, 1.5f);
}

void DrawRequestPicture(Canvas& canvas, ItemPicture kind)
{
    // With 32/40 = 0.8, the box corner (40, 40) lands at (32, 32), and an outline of 1.2 = 1.5 ×
    // 0.8 keeps the same share of the drawing as at full size.
    DrawLayers(canvas, kind, 32.0f / 40.0f, 1.2f);
}

}  // namespace SampleData
