// Hemisphere ambient, a wrapped (soft) directional light, a faint highlight and a rim that lifts
// silhouettes off the background.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uEye;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uRimColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
#ifdef UNTEXTURED
    // Built with UNTEXTURED for meshes without a picture: no sampling in every pixel.
    vec4 base = vColor;
#else
    vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));  // mesh v runs up the image
#endif
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float diffuse = max((dot(n, uToLight) + 0.35) / 1.35, 0.0);
    vec3 h = normalize(uToLight + v);
    // The powers by multiplication: pow() is a logarithm and an exponential, several times the
    // cost on a renderer that shades on the CPU. x^40 = x^32 * x^8.
    float x = max(dot(n, h), 0.0);
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
    float highlight = x16 * x16 * x8 * 0.18;
    float r = 1.0 - max(dot(n, v), 0.0);
    float rim = r * r * r;
    vec3 color = base.rgb * (ambient + uLightColor * diffuse) + uLightColor * highlight + uRimColor * rim;
    fragColor = vec4(min(color, vec3(1.0)), base.a);
}
