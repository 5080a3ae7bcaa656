// The billboards of far trees: each tree's four corners stand at its root and open out along the
// imposter camera's right and up axes by the second texture coordinates, so every billboard faces
// the way its picture in the imposter texture was taken. The picture's background is see-through.
Shader "Hidden/TerrainEngine/BillboardTree" {
Properties {
	_MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
}
SubShader {
	Tags { "Queue"="Geometry" "RenderType"="TreeBillboard" }
	Cull Off
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	highp vec3 root = _glesVertex.xyz;
	highp vec3 corner = root + _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x
		+ _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;
	// A leaf's mesh holds all its trees: those beyond the tree distance fold into a point.
	highp vec2 apart = root.xz - _TreeBillboardCameraPos.xz;
	if (dot (apart, apart) > _TreeBillboardDistances.x)
		corner = root;
	gl_Position = glstate_matrix_mvp * vec4 (corner, 1.0);
	v_color = _glesColor;
	v_uv = vec2 (_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	lowp vec4 c = texture2D (_MainTex, v_uv);
	if (c.a < 0.5)
		discard;
	gl_FragColor = vec4 (c.rgb * v_color.rgb, 1.0);
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
out lowp vec4 v_color;
out mediump vec2 v_uv;
void main ()
{
	highp vec3 root = _glesVertex.xyz;
	highp vec3 corner = root + _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x
		+ _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;
	// A leaf's mesh holds all its trees: those beyond the tree distance fold into a point.
	highp vec2 apart = root.xz - _TreeBillboardCameraPos.xz;
	if (dot (apart, apart) > _TreeBillboardDistances.x)
		corner = root;
	gl_Position = glstate_matrix_mvp * vec4 (corner, 1.0);
	v_color = _glesColor;
	v_uv = vec2 (_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 v_color;
in mediump vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	lowp vec4 c = texture (_MainTex, v_uv);
	if (c.a < 0.5)
		discard;
	_glesFragColor = vec4 (c.rgb * v_color.rgb, 1.0);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
