// Fragments with next to no coverage are dropped: blending them would change nothing visible.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
    if (fragColor.a <= 0.002) discard;
}
