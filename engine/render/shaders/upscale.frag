// The scene, drawn smaller than the window, stretched over it with bilinear filtering.
uniform sampler2D uFrame;
uniform vec2 uWindow;  // the window's pixels
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uFrame, gl_FragCoord.xy / uWindow).rgb, 1.0);
}
