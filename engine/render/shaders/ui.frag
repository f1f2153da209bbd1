// vFill is (fill method, fill amount 0 to 1); methods: 1 horizontal from the left edge, 2 radial
// clockwise from 12 o'clock. vLocal runs 0 to 1 across the item's rectangle, y down.
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vFill;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    int method = int(vFill.x + 0.5);
    if (method == 1 && vLocal.x > vFill.y) discard;
    if (method == 2) {
        vec2 d = vLocal - vec2(0.5);
        float a = atan(d.x, -d.y);
        if (a < 0.0) a += 6.28318530718;
        if (a > vFill.y * 6.28318530718) discard;
    }
    fragColor = vColor * texture(uTexture, vUv);
}
