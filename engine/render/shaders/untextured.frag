// Sprites, trails and particles with no picture (and backgrounds drawn as vertex colours): unlit.frag
// without its texture, which a renderer that shades on the CPU would sample in every pixel.
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
    if (fragColor.a <= 0.002) discard;
}
