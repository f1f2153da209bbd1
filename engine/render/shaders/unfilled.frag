// Interface items without a fill (texts, most quads): ui.frag without its fill tests, which a
// renderer that shades on the CPU would work out for every pixel whatever the item.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
